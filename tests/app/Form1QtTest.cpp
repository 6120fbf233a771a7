// The demo's window on the Qt backend (offscreen platform): the native scroll
// bars, menu bar, open dialog, message box and Close button reach the window's
// handlers as they do for a user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/Snapshot.h"
#include "app/Unit1.h"
#include "quenlix/framework/backend/qt/FormWindow.h"
#include "quenlix/framework/backend/qt/QtBackend.h"
#include "support/QtTestSupport.h"
#include "quenlix/framework/controls/Application.h"

using namespace quenlix;

namespace {

const std::string kResources = std::string(QUENLIX_SOURCE_DIR) + "/resources/";

// Initialising this variable registers the environment before the tests run; googletest takes
// ownership and deletes it. Nothing reads the pointer, hence maybe_unused.
[[maybe_unused]] auto* const Environment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("app_qt_tests"));

// Answers the open dialog with Path.
void ChooseFile(const std::string& Path) {
    // Path is captured by value because the answer runs when the dialog opens, after ChooseFile
    // has returned.
    AnswerModal<QFileDialog>([Path](QWidget* modal) { ChooseInFileDialog(modal, QString::fromStdString(Path)); });
}

// Gives each test a newly created, visible form, so slider positions and picture edits do not
// carry over from one test to the next.
class Form1QtTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the form exists, so that a handler failing during its creation is reported
        // too. ADD_FAILURE marks the test failed without leaving the handler.
        Application->OnException = [](TObject*, const std::exception& E) {
            ADD_FAILURE() << "exception out of an event handler: " << E.what();
        };
        form = std::make_unique<TForm1>(nullptr);
        form->DoCreate();
        form->Show();
        // Input is sent only to a window that is really shown; a failed assertion here makes
        // googletest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(TQtBackend::WidgetOf(form.get())));
        QApplication::processEvents();
    }
    void TearDown() override {
        // The form goes first, while the exception hook still covers handlers that run during its
        // destruction.
        form.reset();
        Application->OnException = nullptr;
    }

    // Null when the slider's native widget is not a QScrollBar, so a caller has to check before
    // relying on it.
    QScrollBar* Bar(TScrollBar* Slider) { return qobject_cast<QScrollBar*>(TQtBackend::WidgetOf(Slider)); }
    // Both positions count from 0, and separators count as items: MenuAction(0, 3) is the fourth
    // entry of the first menu. A changed menu order shifts them, which is why tests compare the
    // entry's text before using it.
    QAction* MenuAction(int Menu, int Item) {
        QMenuBar* bar = static_cast<TFormWindow*>(TQtBackend::WidgetOf(form.get()))->MenuBar();
        return bar->actions().at(Menu)->menu()->actions().at(Item);
    }

    std::unique_ptr<TForm1> form;
};

// Drives the native bars by keyboard and follows each value to its label. End then Left gives 100
// and then 99, which checks both the upper limit and the single step.
TEST_F(Form1QtTest, SliderKeysRunTheChangeHandlers) {
    QScrollBar* saturation = Bar(form->saturation);
    ASSERT_NE(saturation, nullptr);
    QTest::keyClick(saturation, Qt::Key_End);
    EXPECT_EQ(form->SatLab->Caption(), "100");
    QTest::keyClick(saturation, Qt::Key_Left);
    EXPECT_EQ(form->SatLab->Caption(), "99");
    EXPECT_EQ(form->LastChange(), 1);

    QTest::keyClick(Bar(form->lightness), Qt::Key_PageDown);
    EXPECT_EQ(form->LigLab->Caption(), "5");
    QTest::keyClick(Bar(form->contrast), Qt::Key_Home);
    EXPECT_EQ(form->ConLab->Caption(), "-100");
    EXPECT_EQ(form->LastChange(), 3);
    // The expected picture is computed from the original with all three values at once (saturation
    // 99, contrast -100, lightness 5), so changes that piled up on an already adjusted picture
    // would fail here.
    EXPECT_EQ(Snap(form->img), Adjusted(form->original, 99, -100, 5));
}

// Inverting is its own inverse, so the second trigger must bring back the exact starting pixels;
// the check in between shows that the first one had an effect.
TEST_F(Form1QtTest, MenuCommandsReachTheirHandlers) {
    const Snapshot before = Snap(form->img);
    QAction* invert = MenuAction(1, 5);
    EXPECT_EQ(invert->text(), "&Invert");
    invert->trigger();
    EXPECT_NE(Snap(form->img), before);
    invert->trigger();
    EXPECT_EQ(Snap(form->img), before);

    QAction* exit = MenuAction(0, 3);
    EXPECT_EQ(exit->text(), "&Exit");
    exit->trigger();
    EXPECT_FALSE(form->Visible());
}

TEST_F(Form1QtTest, LoadPictureThroughTheDialogAndAWarningForAFileItCannotRead) {
    const Snapshot start = Snap(form->original);
    // Moves a slider away from its start, so that the load below has an adjustment to reset.
    QTest::keyClick(Bar(form->saturation), Qt::Key_End);

    // The answer is set up before the trigger, because the modal dialog keeps trigger from
    // returning until it is closed.
    ChooseFile(kResources + "startup.bmp");
    MenuAction(0, 0)->trigger();
    // The chosen file is the start-up picture, so both images must equal the first snapshot, and
    // LastChange is back at 0.
    EXPECT_EQ(Snap(form->original), start);
    EXPECT_EQ(Snap(form->img), start);
    EXPECT_EQ(form->LastChange(), 0);

    const std::string text = (std::filesystem::path(testing::TempDir()) / "form1-qt-notes.txt").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog picks the file.
    std::ofstream(text) << "not a picture\n";
    QString title, message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Capturing by reference works here because Click returns only after both modal windows have
    // been answered.
    AnswerModal<QFileDialog>([&](QWidget* modal) {
        // The file dialog first, then the message box it leads to.
        AnswerModal<QMessageBox>([&](QWidget* box) {
            auto* messageBox = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(messageBox, nullptr);
            title = messageBox->windowTitle();
            message = messageBox->text();
            icon = messageBox->icon();
            messageBox->button(QMessageBox::Ok)->click();
        });
        ChooseInFileDialog(modal, QString::fromStdString(text));
    });
    form->Loadpicture2->Click();
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(message.toStdString(), "Error reading " + text);
    EXPECT_EQ(icon, QMessageBox::Warning);
    // A failed load leaves the shown picture as it was.
    EXPECT_EQ(Snap(form->img), start);
}

// Sends the drag events by hand, with two files in one drop: a 60 x 40 red bitmap and a path that
// does not exist. The picture must become the first one.
TEST_F(Form1QtTest, AFileDroppedOnTheWindowIsLoaded) {
    const std::string bitmap = (std::filesystem::path(testing::TempDir()) / "form1-qt-dropped.bmp").string();
    {
        TBitmap small;
        small.SetSize(60, 40);
        small.Canvas()->Brush()->SetColor(clRed);
        small.Canvas()->FillRect(Rect(0, 0, 60, 40));
        small.SaveToFile(bitmap);
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(bitmap)), QUrl::fromLocalFile("/nonexistent.bmp")});
    QWidget* window = TQtBackend::WidgetOf(form.get());
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // Polls for up to five seconds, so the test also holds when the load completes after sendEvent
    // has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->original->Picture()->Width() == 60; }, 5000));
    EXPECT_EQ(form->original->Picture()->Height(), 40);
    // Checks the displayed copy as well as the original; (10, 10) lies well inside the red area.
    EXPECT_EQ(form->img->Picture()->Bitmap()->Canvas()->Pixels(10, 10), clRed);
    std::filesystem::remove(bitmap);
}

TEST_F(Form1QtTest, SavePictureAsThroughTheRealDialog) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "form1-qt-save";
    std::filesystem::create_directories(dir);
    const std::string output = (dir / "saved.bmp").string();
    // A file left by an earlier run could otherwise pass for this run's output, or bring up an
    // overwrite question.
    std::filesystem::remove(output);
    // Turning the picture first makes the saved size tell an edited picture from an untouched one:
    // 240 x 180 becomes 180 x 240.
    MenuAction(1, 3)->trigger();  // Rotate right
    QString title;
    AnswerModal<QFileDialog>([&](QWidget* modal) {
        // Read while the dialog is open, since it may be gone once trigger returns.
        title = modal->windowTitle();
        ChooseInFileDialog(modal, QString::fromStdString(output));
    });
    QAction* save = MenuAction(0, 1);
    EXPECT_EQ(save->text(), "&Save picture as...");
    save->trigger();
    EXPECT_EQ(title, "Save picture as");
    TBitmap saved;
    ASSERT_NO_THROW(saved.LoadFromFile(output));
    EXPECT_EQ(saved.Width(), 180);  // the start-up picture, turned, at its full size
    EXPECT_EQ(saved.Height(), 240);
    std::filesystem::remove_all(dir);
}

TEST_F(Form1QtTest, TheCloseButtonClosesTheWindow) {
    auto* button = qobject_cast<QPushButton*>(TQtBackend::WidgetOf(form->BitBtn1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&Close");
    button->click();
    // Lets work queued by the click run before the window's state is checked.
    QApplication::processEvents();
    EXPECT_FALSE(form->Visible());
    // Passes when the native window has been destroyed as well as when it is merely hidden.
    EXPECT_FALSE(TQtBackend::WidgetOf(form.get()) != nullptr && TQtBackend::WidgetOf(form.get())->isVisible());
}

}  // namespace
