// The Qt backend with real widgets (offscreen platform): form windows, native
// scroll bars driven by keys and the mouse, modal dialogs answered by the test,
// surfaces copied to the screen, the message loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "quenlix/framework/backend/qt/FormWindow.h"
#include "quenlix/framework/backend/qt/QtBackend.h"
#include "quenlix/framework/backend/qt/QtDialogs.h"
#include "support/QtTestSupport.h"
#include "quenlix/framework/backend/qt/SurfaceWidget.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Buttons.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/controls/Label.h"
#include "quenlix/framework/controls/Menus.h"
#include "quenlix/framework/controls/OpenDialog.h"
#include "quenlix/framework/controls/PaintBox.h"
#include "quenlix/framework/controls/Panel.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/framework/controls/SaveDialog.h"
#include "quenlix/framework/controls/ScrollBar.h"
#include "quenlix/framework/graphics/BitmapImage.h"

using namespace quenlix;

namespace {

// Registers the environment while globals are initialised, before the runner starts any test.
// Googletest takes ownership of the pointer, so nothing here may delete it; the variable exists
// only to make the call happen.
[[maybe_unused]] auto* const Environment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("framework_qt_tests"));

uint32_t SurfacePixel(TWinControl* Control, int x, int y) { return Control->Surface()->GetRGB(x, y); }
// QImage::pixel returns 0xAARRGGBB. Masking off the alpha byte leaves 0xRRGGBB, the form
// SurfacePixel gives, so the two can be compared directly.
uint32_t ScreenPixel(const QImage& Image, int x, int y) { return Image.pixel(x, y) & 0xFFFFFF; }

// Gives each test a fresh form that is created but not yet shown. Tests add controls, menus and
// handlers first and call ShowAndWait after, because Window() and Client() are then examined as a
// user would find them.
class QtBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = owner.Create<TForm>();
        form->SetCaption("TQuenlix component DEMO");
        form->SetBorderStyle(bsSingle);
        form->SetBounds(239, 93, 488, 340);
    }
    QWidget* Window() const { return TQtBackend::WidgetOf(form); }
    TSurfaceWidget* Client() const { return TQtBackend::SurfaceWidgetOf(form); }
    // Waits until the window system has exposed the window, then drains the events still queued,
    // so that layout, focus and first paints are done before a test looks at the widgets.
    void ShowAndWait() {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
        QApplication::processEvents();
    }

    // Passed through Create as the owner of the form and of the components the tests make; the raw
    // pointers in the tests are never deleted by hand.
    TComponent owner{nullptr};
    TForm* form = nullptr;
};

TEST_F(QtBackendTest, FormWindowHasCaptionFixedClientSizePositionAndMenu) {
    TMainMenu* menu = owner.Create<TMainMenu>();
    // Appends a new item to its parent and returns it, so that calls can nest: the inner call
    // makes the "&Effects" menu and the outer one puts "&Invert" into it.
    auto item = [&](TMenuItem* parent, const char* caption) {
        TMenuItem* i = owner.Create<TMenuItem>();
        i->SetCaption(caption);
        parent->Add(i);
        return i;
    };
    TMenuItem* file = item(menu->Items(), "&File");
    item(file, "&Load picture");
    item(file, "-");
    TMenuItem* exit = item(file, "&Exit");
    item(item(menu->Items(), "&Effects"), "&Invert");
    int exits = 0;
    exit->OnClick = [&](TObject*) { ++exits; };
    form->SetMenu(menu);
    ShowAndWait();

    QWidget* window = Window();
    EXPECT_EQ(window->windowTitle(), "TQuenlix component DEMO");
    // The bounds given to the form are those of its client area: 488 x 340 must be left for the
    // surface although the window also carries a menu bar.
    EXPECT_EQ(Client()->size(), QSize(488, 340));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a single border does not resize";
    EXPECT_EQ(window->pos(), QPoint(239, 93));

    auto* bar = static_cast<TFormWindow*>(window)->MenuBar();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Effects"}));
    QMenu* fileMenu = bar->actions()[0]->menu();
    ASSERT_NE(fileMenu, nullptr);
    // Must stop the test on failure, since the lines below index the actions 0 to 2. The item
    // captioned "-" counts as one of the three and has to arrive as a separator.
    ASSERT_EQ(fileMenu->actions().size(), 3);
    EXPECT_EQ(fileMenu->actions()[0]->text(), "&Load picture");
    EXPECT_TRUE(fileMenu->actions()[1]->isSeparator());
    // Triggering the native action takes the same route as a user's choice, so it must end in the
    // item's OnClick exactly once.
    fileMenu->actions()[2]->trigger();
    EXPECT_EQ(exits, 1);

    exit->SetCaption("E&xit");  // later changes reach the window
    // The menu is looked up again from the window instead of reusing the earlier pointer, so the
    // check does not depend on the old QMenu surviving a caption change.
    fileMenu = static_cast<TFormWindow*>(window)->MenuBar()->actions()[0]->menu();
    EXPECT_EQ(fileMenu->actions()[2]->text(), "E&xit");
}

TEST_F(QtBackendTest, ScrollBarKeysAndDraggingRaiseOnChangeOncePerPosition) {
    TScrollBar* slider = owner.Create<TScrollBar>();
    slider->SetBounds(292, 16, 153, 14);
    // Position 0 in the range -100 to 100. The start in the middle leaves room for keys and
    // dragging in both directions.
    slider->SetParams(0, -100, 100);
    slider->SetLargeChange(5);
    slider->SetParent(form);
    std::vector<int> seen;
    // Records the position as the handler sees it, so the new value must already be stored when
    // OnChange runs.
    slider->OnChange = [&](TObject*) { seen.push_back(slider->Position()); };
    ShowAndWait();

    auto* bar = qobject_cast<QScrollBar*>(TQtBackend::WidgetOf(slider));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(292, 16, 153, 14));
    EXPECT_TRUE(bar->hasFocus()) << "the first control in tab order takes the keyboard";
    // Twelve keys but nine events. From 0 the arrows give 1, 2, 1; PageDown adds the large change
    // of 5 to reach 6 and PageUp returns to 1; Down and Up give 2, 1; Home goes to -100. The
    // second Home and the Left after it change nothing at the minimum, End goes to 100, and the
    // last PageDown changes nothing at the maximum.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down,
                        Qt::Key_Up, Qt::Key_Home, Qt::Key_Home, Qt::Key_Left, Qt::Key_End, Qt::Key_PageDown})
        QTest::keyClick(bar, key);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 6, 1, 2, 1, -100, 100}));

    slider->SetPosition(0);  // from code: the native bar follows without a second event
    EXPECT_EQ(bar->value(), 0);
    // The last entry before this was 100, so a 0 here proves that setting the position from code
    // raises OnChange too. The list is then cleared so that only the drag is recorded below.
    EXPECT_EQ(seen.back(), 0);
    seen.clear();

    // Drag the thumb to the right: every position passed on the way is reported once.
    QStyleOptionSlider option;
    // QScrollBar keeps its own way of filling this option protected, so the fields are copied by
    // hand. The style needs the range, page step and position to work out where the thumb lies; a
    // wrong value would put the press on the groove, which pages instead of dragging.
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint start = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    // Ten moves of 2 pixels each, ending 20 pixels to the right of the press. Small steps make the
    // bar pass through intermediate positions instead of jumping to the last one.
    for (int dx = 2; dx <= 20; dx += 2) QTest::mouseMove(bar, start + QPoint(dx, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(20, 0));
    ASSERT_FALSE(seen.empty());
    // Strictly greater: a position reported twice, or a step backwards, fails here.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.back(), slider->Position());
    EXPECT_EQ(bar->value(), slider->Position());
}

TEST_F(QtBackendTest, ExceptionFromAHandlerIsShownAndTheWindowCarriesOn) {
    std::vector<std::string> messages;
    // Replaces the message box with a recorder, since a real modal box would wait for an answer.
    // The earlier handler is kept and put back before the checks, because the lambda refers to the
    // local vector and must not outlive it.
    const TMessageDlgHandler previous =
        SetMessageDlgHandler([&](const std::string& Msg, TMsgDlgType, TMsgDlgButtons, int) {
            messages.push_back(Msg);
            return static_cast<int>(mrOk);
        });
    TScrollBar* slider = owner.Create<TScrollBar>();
    slider->SetParent(form);
    // Throws on each change. The exception has to be caught before it can unwind through Qt's
    // event delivery, and its text handed to the message handler.
    slider->OnChange = [](TObject*) { throw EOutOfMemory("Out of memory"); };
    ShowAndWait();
    auto* bar = qobject_cast<QScrollBar*>(TQtBackend::WidgetOf(slider));
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    SetMessageDlgHandler(previous);
    EXPECT_EQ(messages, (std::vector<std::string>{"Out of memory", "Out of memory"}));
    // Two key presses give two messages and position 2: the position is stored although the
    // handler throws, and the second key still works after the first failure.
    EXPECT_EQ(slider->Position(), 2);
}

TEST_F(QtBackendTest, OpenDialogIsAnsweredThroughTheRealFileDialog) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("start.BMP");
    {
        // The dialog is asked for an existing file, so an empty one is created. The inner block
        // closes it before the dialog opens.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TOpenDialog* dialog = owner.Create<TOpenDialog>();
    dialog->SetFilter("JPEG files|*.JPG|BMP files|*.BMP|Graphic files|*.JPG;*.BMP|Any file|*.*");
    // The extension is given as a pattern; Qt's default suffix must come out as the bare "j".
    dialog->SetDefaultExt("*.j");
    dialog->SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist);
    dialog->SetInitialDir(dir.path().toStdString());
    ShowAndWait();

    QStringList filters;
    QString selected, suffix;
    // Has to be arranged before Execute, which does not return until the dialog is closed. The
    // callback runs while the dialog is open and only copies its settings out; they are compared
    // after Execute has returned.
    AnswerModal([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fileDialog, nullptr);
        filters = fileDialog->nameFilters();
        selected = fileDialog->selectedNameFilter();
        suffix = fileDialog->defaultSuffix();
        ChooseInFileDialog(fileDialog, picture);
    });
    EXPECT_TRUE(dialog->Execute());
    // Each caption|pattern pair becomes one Qt filter. The semicolon in "*.JPG;*.BMP" turns into
    // the space Qt expects between patterns, and "*.*" turns into "*".
    EXPECT_EQ(filters, QStringList({"JPEG files (*.JPG)", "BMP files (*.BMP)", "Graphic files (*.JPG *.BMP)",
                                    "Any file (*)"}));
    EXPECT_EQ(selected, "JPEG files (*.JPG)");
    EXPECT_EQ(suffix, "j");
    EXPECT_EQ(dialog->FileName(), QFileInfo(picture).absoluteFilePath().toStdString());

    const std::string before = dialog->FileName();
    // Cancelling must make Execute return false and leave the file name from the first round
    // untouched.
    AnswerModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), before);
}

// Each filter as Qt's own matcher reads it: "*.*" takes every file, with a dot
// in its name or not.
TEST_F(QtBackendTest, AnyFileFilterMatchesEveryName) {
    TOpenDialog* dialog = owner.Create<TOpenDialog>();
    dialog->SetFilter("BMP files|*.BMP|Any file|*.*");
    const QStringList filters = NameFilters(*dialog);
    ASSERT_EQ(filters.size(), 2);
    // Cuts the patterns out of a Qt filter: from "BMP files (*.BMP)" section takes "*.BMP)" and
    // chopped removes the bracket. Splitting at spaces gives the pattern list QDir::match wants.
    auto matches = [](const QString& Filter, const QString& Name) {
        const QString inside = Filter.section('(', 1).chopped(1);
        return QDir::match(inside.split(' '), Name);
    };
    // "notes" and "README" are the telling names: they have no dot, so a literal "*.*" would not
    // match them.
    for (const QString name : {"notes", "photo.jpg", "archive.tar.gz", ".hidden", "README"})
        EXPECT_TRUE(matches(filters[1], name)) << name.toStdString();
    EXPECT_TRUE(matches(filters[0], "start.BMP"));
    EXPECT_FALSE(matches(filters[0], "notes"));
}

TEST_F(QtBackendTest, SaveDialogAsksForANameAndConfirmsReplacingAFile) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("old.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TSaveDialog* dialog = owner.Create<TSaveDialog>();
    dialog->SetTitle("Save picture as");
    dialog->SetFilter("JPEG|*.jpg|Bitmaps|*.bmp");
    dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);
    dialog->SetInitialDir(dir.path().toStdString());
    ShowAndWait();

    QString title, question;
    // Starts at the opposite of the expected value, so the check below passes only if the callback
    // really read the mode from the dialog.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    bool back = false;
    // old.jpg exists: No brings the dialog back, which is then cancelled.
    AnswerModal<QFileDialog>([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fileDialog, nullptr);
        title = fileDialog->windowTitle();
        mode = fileDialog->acceptMode();
        filters = fileDialog->nameFilters();
        // The answer to the question is arranged before the file is chosen, because choosing
        // old.jpg is what opens the question. Answering No arranges in turn for the file dialog
        // that comes back, so the chain runs file dialog, question, file dialog, cancel.
        AnswerModal<QMessageBox>([&](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
            AnswerModal<QFileDialog>([&](QWidget* again) {
                back = true;
                static_cast<QDialog*>(again)->reject();
            });
        });
        ChooseInFileDialog(fileDialog, dir.filePath("old.jpg"));
    });
    // False because the dialog that came back was cancelled; the flag tells this apart from a
    // dialog that simply gave up after No.
    EXPECT_FALSE(dialog->Execute());
    EXPECT_TRUE(back);
    EXPECT_EQ(title, "Save picture as");
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(filters, QStringList({"JPEG (*.jpg)", "Bitmaps (*.bmp)"}));
    EXPECT_EQ(question.toStdString(),
              QFileInfo(dir.filePath("old.jpg")).absoluteFilePath().toStdString() +
                  " already exists.\nDo you want to replace it?");

    // Yes: the file is taken.
    AnswerModal<QFileDialog>([&](QWidget* modal) {
        // The second round starts afresh with its own pair of answers; Yes must end the dialog at
        // once with the existing file's absolute path.
        AnswerModal<QMessageBox>(
            [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
        ChooseInFileDialog(modal, dir.filePath("old.jpg"));
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), QFileInfo(dir.filePath("old.jpg")).absoluteFilePath().toStdString());
}

TEST_F(QtBackendTest, FilesDroppedOnTheWindowReachTheFormOnlyWhenItTakesThem) {
    ShowAndWait();
    QMimeData data;
    // Two local files with a web address between them, so the test can see that the address is
    // left out and the order of the files is kept.
    data.setUrls({QUrl::fromLocalFile("/pictures/a.jpg"), QUrl("https://example.org/b.jpg"),
                  QUrl::fromLocalFile("/pictures/c.bmp")});
    QWidget* window = Window();
    const QPoint middle(window->width() / 2, window->height() / 2);
    // Sends the enter event straight to the window; whether it comes back accepted is the window's
    // answer to the offered data.
    auto drag = [&] {
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        return enter.isAccepted();
    };
    auto drop = [&] {
        QDropEvent event(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    };

    EXPECT_FALSE(drag());  // the form takes no files
    // One inner list for each call of the handler, so a size of 1 shows that both files came in a
    // single event.
    std::vector<std::vector<std::string>> dropped;
    form->OnDropFiles = [&](TObject* Sender, const std::vector<std::string>& Files) {
        EXPECT_EQ(Sender, form);
        dropped.push_back(Files);
    };
    EXPECT_TRUE(drag());
    drop();
    // The form hears of the drop after it has finished, from the event loop.
    EXPECT_TRUE(dropped.empty());
    // Runs the event loop until the handler has been called, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dropped.empty(); }, 5000));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::vector<std::string>{"/pictures/a.jpg", "/pictures/c.bmp"}));

    // Only web addresses: nothing to take.
    data.setUrls({QUrl("https://example.org/b.jpg")});
    // Refused although a handler is set now: the decision depends on the data as well as on the
    // form.
    EXPECT_FALSE(drag());
}

TEST_F(QtBackendTest, MessageDlgShowsAWarningBoxWithItsCaptionAndButton) {
    ShowAndWait();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    // Blocks until the callback above has clicked OK, then returns the native button translated to
    // mrOk. The "Warning" title is never passed in; it follows from mtWarning.
    EXPECT_EQ(MessageDlg("Error reading /tmp/x.txt", mtWarning, mbOK, 0), mrOk);
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "Error reading /tmp/x.txt");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Paints fixed colours in its paint handler and counts the paints.
TEST_F(QtBackendTest, SurfaceReachesTheScreenAndRepaintShowsAtOnce) {
    TPanel* panel = owner.Create<TPanel>();
    panel->SetBounds(296, 132, 185, 69);
    // The border of 3 and the one-pixel bevel inset the aligned paint box by 4, so its point (0,
    // 0) lies at (4, 4) of the panel.
    panel->SetBorderWidth(3);
    panel->SetParent(form);
    TPaintBox* box = owner.Create<TPaintBox>();
    box->SetParent(panel);
    box->SetAlign(alClient);
    box->SetColor(clBtnFace);
    int paints = 0;
    // Paints only the 10 x 10 corner and leaves the rest in the box's own colour; the last check
    // relies on that.
    box->OnPaint = [&](TObject*) {
        ++paints;
        box->Canvas()->Brush()->SetColor(clRed);
        box->Canvas()->FillRect({0, 0, 10, 10});
    };
    TLabel* label = owner.Create<TLabel>();
    label->SetBounds(232, 16, 48, 13);
    label->SetCaption("Saturation");
    label->SetParent(form);
    ShowAndWait();
    // At least one, not exactly one, since the window may be painted more than once while it
    // appears.
    EXPECT_GE(paints, 1) << "the first showing runs the paint handlers";

    const QImage panelScreen = TQtBackend::WidgetOf(panel)->grab().toImage();
    EXPECT_EQ(ScreenPixel(panelScreen, 4, 4), 0xFF0000u);           // the paint box's red corner
    EXPECT_EQ(ScreenPixel(panelScreen, 0, 0), SurfacePixel(panel, 0, 0));  // the bevel
    EXPECT_EQ(ScreenPixel(panelScreen, 0, 0), 0xFFFFFFu);
    // The last pixel of the 185 x 69 panel, where the raised bevel has its shadow side.
    EXPECT_EQ(ScreenPixel(panelScreen, 184, 68), 0x808080u);

    // The label's text is drawn with a real font: some pixels differ from the face.
    const QImage formScreen = Client()->grab().toImage();
    int inked = 0;
    for (int y = 16; y < 29; ++y)
        for (int x = 232; x < 280; ++x)
            if (ScreenPixel(formScreen, x, y) != 0xC0C0C0u) ++inked;
    // The label covers 48 x 13 = 624 pixels. The low threshold accepts whatever font the machine
    // has while still failing on a blank label.
    EXPECT_GT(inked, 20);

    // Drawing outside a paint, then a Repaint of a control inside a busy loop:
    // both reach the widget without waiting for the event loop.
    box->Canvas()->Brush()->SetColor(clBlue);
    // In the box's coordinates; with the inset of 4 the square covers 24 to 33 on the panel, so
    // (25, 25) lies inside it. The pixel is read from the panel's surface, which the box draws on.
    box->Canvas()->FillRect({20, 20, 30, 30});
    EXPECT_EQ(SurfacePixel(panel, 25, 25), 0x0000FFu);
    // Counts from zero so that the 1 below can only come from Repaint, with no events processed in
    // between.
    paints = 0;
    box->Repaint();
    EXPECT_EQ(paints, 1);
    const QImage after = TQtBackend::WidgetOf(panel)->grab().toImage();
    EXPECT_EQ(ScreenPixel(after, 4, 4), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(after, 25, 25), 0xC0C0C0u) << "Repaint drew the box afresh";
}

TEST_F(QtBackendTest, ClickOnAGraphicControlReachesIt) {
    TLabel* label = owner.Create<TLabel>();
    label->SetBounds(10, 10, 40, 13);
    label->SetParent(form);
    int clicks = 0;
    label->OnClick = [&](TObject*) { ++clicks; };
    ShowAndWait();
    // Both clicks go to the form's surface widget, which has to find the label under the mouse:
    // (20, 15) lies within 10 to 50 by 10 to 23, and (100, 100) does not.
    QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(20, 15));
    QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(100, 100));  // beside it
    EXPECT_EQ(clicks, 1);
}

TEST_F(QtBackendTest, HourglassCursorShowsTheBusyCursor) {
    {
        // The inner block sets the guard's lifetime: the wait cursor must be there while it lives
        // and gone once it is destroyed.
        TCursorGuard busy(crHourGlass);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtApplicationTest, CloseButtonOnTheMainFormEndsTheMessageLoop) {
    Application->Initialize();
    TForm* main = nullptr;
    // The form is made through Application instead of the fixture, because closing it has to end
    // the message loop.
    Application->CreateForm(main);
    main->SetBounds(100, 100, 200, 100);
    TBitBtn* close = main->Create<TBitBtn>();
    close->SetKind(bkClose);
    close->SetBounds(100, 60, 75, 25);
    close->SetParent(main);
    bool clicked = false;
    close->OnClick = [&](TObject*) { clicked = true; };

    QString caption;
    bool hasGlyph = false;
    // Queued before Run, which blocks; the zero timer fires once the loop is turning. Caption and
    // icon are read before the click, while the form is still open.
    QTimer::singleShot(0, [&] {
        auto* button = qobject_cast<QPushButton*>(TQtBackend::WidgetOf(close));
        ASSERT_NE(button, nullptr);
        caption = button->text();
        hasGlyph = !button->icon().isNull();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    Application->Run();  // returns once the button has closed the main form
    EXPECT_TRUE(clicked);
    EXPECT_EQ(caption, "&Close");
    EXPECT_TRUE(hasGlyph);
    // The widget can still be asked after Run: closing hides the main form and does not destroy
    // it.
    EXPECT_FALSE(TQtBackend::WidgetOf(main)->isVisible());
}

}  // namespace
