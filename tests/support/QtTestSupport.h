#pragma once
// Shared by the tests that run on the Qt backend (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "framework/backend/qt/QtBackend.h"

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
// be the active modal widget for a moment after it was answered.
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
        }
    });
    timer->start();
}
