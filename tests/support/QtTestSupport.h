#pragma once
// Shared by the tests that run on the Qt backend (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "quenlix/framework/backend/qt/QtBackend.h"

using namespace quenlix;

// One backend (and QApplication) for the whole test program, gone before the
// program's static objects (Qt's among them) are destroyed. Register it with
// ::testing::AddGlobalTestEnvironment.
class QtTestEnvironment : public ::testing::Environment {
public:
    explicit QtTestEnvironment(std::string ProgramName) : Name(std::move(ProgramName)) {}
    void SetUp() override { Backend = std::make_unique<TQtBackend>(Argc, Argv); }
    void TearDown() override { Backend.reset(); }

private:
    std::string Name;
    int Argc = 1;
    char* Argv[2] = {Name.data(), nullptr};
    std::unique_ptr<TQtBackend> Backend;
};

// Runs Answer on the first modal widget of kind Modal that appears (a dialog
// opened by the code under test), from inside that dialog's own event loop.
// Naming the kind matters when one dialog leads to another: the first may still
// be the active modal widget for a moment after it was answered. A dialog that
// Answer leaves open is a failure and is rejected, so the test goes on.
template <typename Modal = QWidget>
void AnswerModal(std::function<void(QWidget*)> Answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && qobject_cast<Modal*>(modal) != nullptr) {
            timer->stop();
            timer->deleteLater();
            Answer(modal);
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog != nullptr && dialog->isVisible()) {
                ADD_FAILURE() << "the answer left " << modal->metaObject()->className() << " open";
                dialog->reject();
            }
        }
    });
    timer->start();
}

// Types Path into the open file dialog Modal and presses Open, as a user does.
// (QFileDialog::selectFile leaves the name box alone once it has the focus, and
// the dialog fills its list in the background, so wait until it reports Path.)
inline void ChooseInFileDialog(QWidget* Modal, const QString& Path) {
    auto* dialog = qobject_cast<QFileDialog*>(Modal);
    ASSERT_NE(dialog, nullptr) << "expected the file dialog, got " << Modal->metaObject()->className();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    const QString wanted = QFileInfo(Path).absoluteFilePath();
    const bool chosen = QTest::qWaitFor(
        [&] {
            name->setText(wanted);
            return dialog->selectedFiles() == QStringList{wanted};
        },
        5000);
    ASSERT_TRUE(chosen) << "the dialog keeps " << dialog->selectedFiles().join(", ").toStdString();
    static_cast<QDialog*>(dialog)->accept();  // as the Open button does
}
