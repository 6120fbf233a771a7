// QuenlixImage's zoom and pan in a real Qt Quick window (offscreen, software
// scene graph): the wheel about the cursor, a drag, a flick, a pinch of two
// touch points, the keys once a press gave the item the focus, and the
// properties' names and signals.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "quenlix/control/Quenlix.h"
#include "quenlix/quick/QuenlixImage.h"

using namespace quenlix;

namespace {

constexpr int WaitMs = 5000;

// 300 x 200, every pixel its own colour.
QImage NoiseImage() {
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | ((static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) >> 3) & 0xFFFFFF));
    return image;
}

// A 120 x 90 window filled by one QuenlixImage showing NoiseImage, steps not animated.
class ImageZoom : public ::testing::Test {
protected:
    void SetUp() override {
        Window.resize(120, 90);
        Image = new QuenlixImage(Window.contentItem());
        Image->setSize({120, 90});
        Image->setZoomAnimated(false);
        Image->setImage(NoiseImage());
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window, WaitMs));
        Window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window, WaitMs));  // the keys go to an active window
    }

    QPointF PictureAt(QPointF Point) const {
        const TPointF p = Image->control()->PicturePointAt({Point.x(), Point.y()});  // device pixel ratio 1
        return {p.X, p.Y};
    }
    // Waits until viewCenter stays put for a while (a flick ended); false if it never does.
    bool Settled() {
        QSignalSpy moved(Image, &QuenlixImage::viewCenterChanged);
        return QTest::qWaitFor([&] { return !moved.wait(100); }, WaitMs);
    }

    QQuickWindow Window;
    QuenlixImage* Image = nullptr;  // owned by the window's content item
};

TEST_F(ImageZoom, TheWheelZoomsAboutTheCursor) {
    Image->setZoom(1);
    const QPointF cursor(90, 20);
    const QPointF under = PictureAt(cursor);
    QWheelEvent wheel(cursor, Window.mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&Window, &wheel);
    EXPECT_NEAR(Image->zoom(), std::sqrt(2.0), 1e-9);
    const QPointF moved = (PictureAt(cursor) - under) * Image->zoom();
    EXPECT_LE(std::hypot(moved.x(), moved.y()), 1.0);
}

TEST_F(ImageZoom, ADragPansByTheDragAndAFastOneFlicks) {
    Image->setZoom(1);
    Image->setViewCenter({150, 100});
    // Held still before the release (QTest's delays are the events' time stamps), so no flick.
    QTest::mousePress(&Window, Qt::LeftButton, {}, {60, 45});
    QTest::mouseMove(&Window, {50, 40});
    QTest::mouseMove(&Window, {40, 35});
    QTest::mouseRelease(&Window, Qt::LeftButton, {}, {40, 35}, 150);
    EXPECT_EQ(Image->viewCenter(), QPointF(170, 110));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Image->viewCenter(), QPointF(170, 110));
    EXPECT_TRUE(Image->hasActiveFocus());  // the press gave it the keys
    QTest::keyClick(&Window, Qt::Key_Plus);
    EXPECT_NEAR(Image->zoom(), std::sqrt(2.0), 1e-9);

    // Fast and released while moving: the picture goes on the same way, then stops.
    Image->setZoom(1);
    Image->setViewCenter({150, 100});
    QTest::mousePress(&Window, Qt::LeftButton, {}, {60, 45});
    for (int x = 55; x >= 35; x -= 5) QTest::mouseMove(&Window, {x, 45}, 5);
    QTest::mouseRelease(&Window, Qt::LeftButton, {}, {35, 45});
    ASSERT_TRUE(Settled());
    EXPECT_GT(Image->viewCenter().x(), 150 + 25);  // further than the drag
    EXPECT_EQ(Image->viewCenter().y(), 100);
}

TEST_F(ImageZoom, APinchZoomsAboutItsCentre) {
    std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
    Image->setZoom(1);
    Image->setViewCenter({150, 100});
    const QPointF center(50, 40);
    const QPointF under = PictureAt(center);
    QTest::touchEvent(&Window, touch.get()).press(0, {40, 40}).press(1, {60, 40});
    QTest::touchEvent(&Window, touch.get()).move(0, {35, 40}).move(1, {65, 40});
    QTest::touchEvent(&Window, touch.get()).move(0, {30, 40}).move(1, {70, 40});  // twice as far apart
    QTest::touchEvent(&Window, touch.get()).release(0, {30, 40}).release(1, {70, 40});
    EXPECT_NEAR(Image->zoom(), 2, 1e-9);
    const QPointF moved = (PictureAt(center) - under) * Image->zoom();
    EXPECT_LE(std::hypot(moved.x(), moved.y()), 1.0);

    // One finger pans as a drag does.
    QTest::touchEvent(&Window, touch.get()).press(0, {60, 45});
    QTest::touchEvent(&Window, touch.get()).move(0, {50, 45});
    QTest::qWait(150);
    const QPointF before = Image->viewCenter();
    QTest::touchEvent(&Window, touch.get()).move(0, {40, 45});
    QTest::qWait(150);
    QTest::touchEvent(&Window, touch.get()).release(0, {40, 45});
    EXPECT_EQ(Image->viewCenter(), before + QPointF(5, 0));  // 10 device pixels at zoom 2
}

TEST_F(ImageZoom, PropertiesAreApartFromTheItemsAndSignalTheirChanges) {
    for (const char* name : {"zoom", "viewCenter", "shownZoom", "interactive", "zoomAnimated"}) {
        const QMetaObject& meta = QuenlixImage::staticMetaObject;
        ASSERT_GE(meta.indexOfProperty(name), 0) << name;
        EXPECT_TRUE(meta.property(meta.indexOfProperty(name)).hasNotifySignal()) << name;
        EXPECT_EQ(QQuickPaintedItem::staticMetaObject.indexOfProperty(name), -1) << name << " is the item's own";
    }
    QSignalSpy zoom(Image, &QuenlixImage::zoomChanged);
    QSignalSpy center(Image, &QuenlixImage::viewCenterChanged);
    QSignalSpy interactive(Image, &QuenlixImage::interactiveChanged);
    Image->setZoom(2);
    Image->setViewCenter({0, 1000});
    EXPECT_EQ(zoom.size(), 1);
    ASSERT_EQ(center.size(), 1);
    EXPECT_EQ(center[0][0].toPointF(), QPointF(30, 200 - 22.5));
    zoom.clear();
    // The steps are invokable, as QML calls them.
    ASSERT_TRUE(QMetaObject::invokeMethod(Image, "zoomAt", Q_ARG(qreal, 4), Q_ARG(QPointF, QPointF(0, 0))));
    EXPECT_EQ(Image->zoom(), 4);
    EXPECT_EQ(PictureAt({0, 0}), QPointF(30, 200 - 22.5) - QPointF(60, 45) / 2);  // the point there stayed
    ASSERT_TRUE(QMetaObject::invokeMethod(Image, "zoomOut"));
    EXPECT_NEAR(Image->zoom(), std::sqrt(8.0), 1e-9);
    ASSERT_TRUE(QMetaObject::invokeMethod(Image, "zoomIn"));
    EXPECT_NEAR(Image->zoom(), 4, 1e-9);
    ASSERT_TRUE(QMetaObject::invokeMethod(Image, "zoomToFit"));
    EXPECT_EQ(Image->zoom(), 0);
    // Not interactive: a drag is the items' below.
    Image->setInteractive(false);
    EXPECT_EQ(interactive.size(), 1);
    const qsizetype moves = center.size();
    QTest::mousePress(&Window, Qt::LeftButton, {}, {60, 45});
    QTest::mouseMove(&Window, {20, 45});
    QTest::mouseRelease(&Window, Qt::LeftButton, {}, {20, 45});
    EXPECT_EQ(center.size(), moves);
}

}  // namespace
