// The QML tests run on the software scene graph on the offscreen platform.
// The application is a QApplication: the item's library links Qt Widgets, so
// QtTest's input helpers (built with QT_WIDGETS_LIB) take qApp for one.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // Listing the tests (ctest's discovery) runs without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
