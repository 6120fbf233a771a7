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

// Runs Answer on the first modal widget that appears (a dialog opened by the
// code under test), from inside that dialog's own event loop.
inline void AnswerModal(std::function<void(QWidget*)> Answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            Answer(modal);
        }
    });
    timer->start();
}
