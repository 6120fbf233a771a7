// QuenlixWidget's zoom and pan, in real widgets offscreen: what a grab shows at
// zoom 1, the wheel about the cursor, drags, edges, keys, double clicks, the
// properties' signals and the animation of a step. The HiDpi cases run again
// at a device pixel ratio of 2 (QT_SCALE_FACTOR=2, see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "quenlix/control/Quenlix.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

constexpr int WaitMs = 5000;

// A picture whose every pixel differs from its neighbours, 24 bits.
std::shared_ptr<TBitmapImage> NoisePicture(int W, int H) {
    auto image = std::make_shared<TBitmapImage>(W, H, pf24bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image->SetRGB(x, y, (static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) >> 3) & 0xFFFFFF);
    return image;
}

QImage PictureImage(const std::shared_ptr<TBitmapImage>& Image) {
    TBitmap bitmap;
    bitmap.SetImage(Image);
    return ToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
}

void Send(QWidget& Widget, QEvent::Type Type, QPointF Point, Qt::MouseButtons Buttons = Qt::LeftButton) {
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, Point, Widget.mapToGlobal(Point), button,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Buttons, Qt::NoModifier);
    QApplication::sendEvent(&Widget, &event);
}

void Wheel(QWidget& Widget, QPointF Point, int AngleDelta) {
    QWheelEvent event(Point, Widget.mapToGlobal(Point), QPoint(), QPoint(0, AngleDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Widget, &event);
}

}  // namespace

namespace quenlix_test {
// The picture point under a point of the widget (logical), by the layout shown.
QPointF PictureAt(const QuenlixWidget& Widget, QPointF Logical) {
    const qreal ratio = Widget.devicePixelRatioF();
    const TPointF p = Widget.control()->PicturePointAt({Logical.x() * ratio, Logical.y() * ratio});
    return {p.X, p.Y};
}
}  // namespace quenlix_test

namespace {

void Drag(QWidget& Widget, QPointF From, QPointF To) {
    Send(Widget, QEvent::MouseButtonPress, From);
    Send(Widget, QEvent::MouseMove, (From + To) / 2);
    Send(Widget, QEvent::MouseMove, To);
    Send(Widget, QEvent::MouseButtonRelease, To);
}

// A shown widget of Logical size with Picture, steps not animated.
class WidgetZoom : public ::testing::Test {
protected:
    void Show(std::shared_ptr<TBitmapImage> Picture, QSize Logical = {120, 90}) {
        Widget.setZoomAnimated(false);
        Widget.resize(Logical);
        SetPicture(*Widget.control(), std::move(Picture));
        Widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Widget, WaitMs));
    }
    QPointF PictureAt(QPointF Logical) const { return quenlix_test::PictureAt(Widget, Logical); }

    QuenlixWidget Widget;
};

// The grab at zoom 1 is the picture's pixels around viewCenter (clamped), byte for byte.
void ExpectPixelsAround(QuenlixWidget& Widget, const std::shared_ptr<TBitmapImage>& Picture) {
    const QImage picture = PictureImage(Picture);
    const QSize device = Widget.size() * Widget.devicePixelRatioF();
    const struct {
        QPointF Asked, Shown;
    } cases[] = {
        {{150, 100}, {150, 100}},  // the middle
        {{100.5, 80}, {100.5, 80}},
        {{10, 10}, {device.width() / 2.0, device.height() / 2.0}},  // clamped to the top-left corner
        {{1000, -50}, {300 - device.width() / 2.0, device.height() / 2.0}},
    };
    for (const auto& c : cases) {
        Widget.setViewCenter(c.Asked);
        EXPECT_EQ(Widget.viewCenter(), c.Shown);
        const QImage shown = Opaque(Widget.grab().toImage());
        ASSERT_EQ(shown.size(), device);
        const QPoint left(std::lround(c.Shown.x() - device.width() / 2.0), std::lround(c.Shown.y() - device.height() / 2.0));
        EXPECT_EQ(shown, picture.copy(QRect(left, device))) << c.Asked.x() << ", " << c.Asked.y();
    }
}

TEST_F(WidgetZoom, AtZoomOneTheGrabIsThePicturesPixelsAroundTheViewCenter) {
    const auto picture = NoisePicture(300, 200);
    Show(picture);
    Widget.setZoom(1);
    ExpectPixelsAround(Widget, picture);
}

TEST_F(WidgetZoom, HiDpiZoomOneIsOnePicturePixelPerDevicePixel) {
    if (Widget.devicePixelRatioF() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    const auto picture = NoisePicture(300, 200);
    Show(picture, {60, 45});  // 120 x 90 device pixels
    Widget.setZoom(1);
    ExpectPixelsAround(Widget, picture);
}

// A wheel event zooms by the square root of 2 per 120 eighths of a degree and
// keeps the picture point under the cursor within one device pixel.
void ExpectWheelKeepsThePointUnderTheCursor(QuenlixWidget& Widget) {
    const struct {
        qreal Zoom;
        int Delta;
        QPointF Cursor;  // a share of the widget's size
    } cases[] = {
        {0, 120, {0.25, 0.3}}, {1, 120, {0.8, 0.7}}, {1, -120, {0.5, 0.5}}, {2, 60, {0.1, 0.9}}, {4, -240, {0.3, 0.3}},
    };
    for (const auto& c : cases) {
        Widget.setZoom(c.Zoom);
        Widget.setViewCenter({150, 100});
        const QPointF cursor(Widget.width() * c.Cursor.x(), Widget.height() * c.Cursor.y());
        const qreal before = Widget.shownZoom();
        const QPointF under = PictureAt(Widget, cursor);
        Wheel(Widget, cursor, c.Delta);
        EXPECT_NEAR(Widget.zoom(), before * std::pow(std::sqrt(2.0), c.Delta / 120.0), 1e-9);
        // Picture pixels times the zoom: device pixels.
        const QPointF moved = (PictureAt(Widget, cursor) - under) * Widget.zoom();
        EXPECT_LE(std::hypot(moved.x(), moved.y()), 1.0) << c.Zoom << " " << c.Delta;
    }
}

TEST_F(WidgetZoom, AWheelStepKeepsThePictureUnderTheCursor) {
    Show(NoisePicture(300, 200));
    Widget.setScaleStyle(QuenlixWidget::Scale);
    ExpectWheelKeepsThePointUnderTheCursor(Widget);
}

TEST_F(WidgetZoom, HiDpiAWheelStepKeepsThePictureUnderTheCursor) {
    if (Widget.devicePixelRatioF() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    Show(NoisePicture(300, 200), {60, 45});
    Widget.setScaleStyle(QuenlixWidget::Scale);
    ExpectWheelKeepsThePointUnderTheCursor(Widget);
}

TEST_F(WidgetZoom, ADragPansByTheDragAndStopsAtTheEdges) {
    Show(NoisePicture(300, 200));
    const struct {
        qreal Zoom;
        QPointF From, To, Center;  // Center: viewCenter after the drag, from (150, 100)
    } cases[] = {
        {1, {60, 45}, {40, 30}, {170, 115}},      // the picture follows the mouse
        {2, {60, 45}, {80, 55}, {140, 95}},       // by the drag in picture pixels: half at zoom 2
        {1, {60, 45}, {-500, 45}, {240, 100}},    // stops at the right edge
        {1, {60, 45}, {60, 900}, {150, 45}},      // and at the top
    };
    for (const auto& c : cases) {
        Widget.setZoom(c.Zoom);
        Widget.setViewCenter({150, 100});
        Drag(Widget, c.From, c.To);
        EXPECT_EQ(Widget.viewCenter(), c.Center) << c.To.x() << ", " << c.To.y();
    }
    // At zoom 0 a picture larger than the view gets the zoom it is shown at and pans.
    Widget.setZoom(0);
    Drag(Widget, {60, 45}, {50, 45});
    EXPECT_EQ(Widget.zoom(), 1);
    EXPECT_EQ(Widget.viewCenter().x(), 60 + 10);  // scaleStyle Normal: the top-left corner was shown
}

TEST_F(WidgetZoom, APictureSmallerThanTheViewStaysCentred) {
    const auto picture = NoisePicture(40, 30);
    Show(picture);
    Widget.setZoom(1);
    Widget.setViewCenter({0, 0});
    EXPECT_EQ(Widget.viewCenter(), QPointF(20, 15));
    Drag(Widget, {60, 45}, {10, 10});
    EXPECT_EQ(Widget.viewCenter(), QPointF(20, 15));
    const QImage shown = Opaque(Widget.grab().toImage());
    EXPECT_EQ(shown.copy(40, 30, 40, 30), PictureImage(picture));
    Widget.setZoom(2);  // 80 x 60: still smaller
    EXPECT_EQ(Widget.viewCenter(), QPointF(20, 15));
    EXPECT_EQ(PictureAt({60, 45}), QPointF(20, 15));
}

TEST_F(WidgetZoom, KeysAndDoubleClicksZoomAndPan) {
    Show(NoisePicture(300, 200));
    const struct {
        qreal Zoom;
        int Key;
        qreal NewZoom;
        QPointF Center;  // from (150, 100)
    } cases[] = {
        {1, Qt::Key_Plus, std::sqrt(2.0), {150, 100}}, {1, Qt::Key_Equal, std::sqrt(2.0), {150, 100}},
        {1, Qt::Key_Minus, std::sqrt(0.5), {150, 100}}, {0.3, Qt::Key_Plus, std::sqrt(0.125), {150, 100}},
        {2, Qt::Key_0, 0, {150, 100}},                 {0, Qt::Key_1, 1, {60, 45}},  // from the top-left corner shown at zoom 0
        {1, Qt::Key_Left, 1, {138, 100}},              {1, Qt::Key_Right, 1, {162, 100}},  // a tenth of 120
        {2, Qt::Key_Up, 2, {150, 95.5}},               {2, Qt::Key_Down, 2, {150, 104.5}},  // a tenth of 90, halved
    };
    for (const auto& c : cases) {
        Widget.setZoom(c.Zoom);
        Widget.setViewCenter({150, 100});
        QTest::keyClick(&Widget, static_cast<Qt::Key>(c.Key));
        EXPECT_NEAR(Widget.zoom(), c.NewZoom, 1e-9) << c.Key;
        if (c.NewZoom != 0) {
            EXPECT_EQ(Widget.viewCenter(), c.Center) << c.Key;
        }
    }

    // A double click at zoom 0 shows 100 % with the point clicked kept; another fits again.
    Widget.setScaleStyle(QuenlixWidget::Scale);
    Widget.setZoom(0);
    const QPointF point(30, 40);
    const QPointF under = PictureAt(point);
    QTest::mouseDClick(&Widget, Qt::LeftButton, {}, point.toPoint());
    EXPECT_EQ(Widget.zoom(), 1);
    const QPointF moved = PictureAt(point) - under;
    EXPECT_LE(std::hypot(moved.x(), moved.y()), 1.0);
    QTest::mouseDClick(&Widget, Qt::LeftButton, {}, point.toPoint());
    EXPECT_EQ(Widget.zoom(), 0);

    // Not interactive: the input is left alone.
    Widget.setInteractive(false);
    EXPECT_EQ(Widget.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&Widget, Qt::Key_Plus);
    Wheel(Widget, {60, 45}, 120);
    QTest::mouseDClick(&Widget, Qt::LeftButton, {}, QPoint(60, 45));
    EXPECT_EQ(Widget.zoom(), 0);
}

TEST_F(WidgetZoom, StepsGoByTheSquareRootOfTwoFromTheZoomShown) {
    Show(NoisePicture(300, 200));
    Widget.setScaleStyle(QuenlixWidget::Scale);  // fitted at 0.4
    EXPECT_NEAR(Widget.shownZoom(), 0.4, 1e-9);
    Widget.zoomIn();
    EXPECT_NEAR(Widget.zoom(), 0.5, 1e-9);  // the next level above
    Widget.zoomIn();
    EXPECT_NEAR(Widget.zoom(), std::sqrt(0.5), 1e-9);
    Widget.zoomOut();
    Widget.zoomOut();
    EXPECT_NEAR(Widget.zoom(), std::sqrt(0.125), 1e-9);
    Widget.setZoom(60);
    Widget.zoomIn();
    EXPECT_EQ(Widget.zoom(), TQuenlix::MaxZoom);
    Widget.zoomToFit();
    EXPECT_EQ(Widget.zoom(), 0);
    Widget.zoomAt(3, {0, 0});
    EXPECT_EQ(Widget.zoom(), 3);
    EXPECT_EQ(PictureAt({0, 0}), QPointF(0, 0));  // the top-left corner stayed
    // Values the control would refuse are ignored (a Qt setter lets nothing escape).
    const QPointF center = Widget.viewCenter();
    Widget.setZoom(-1);
    Widget.setZoom(std::nan(""));
    Widget.setViewCenter({std::nan(""), 5});
    Widget.zoomAt(2, {std::nan(""), 0});
    Widget.zoomAt(-2, {0, 0});
    EXPECT_EQ(Widget.zoom(), 3);
    EXPECT_EQ(Widget.viewCenter(), center);
}

TEST_F(WidgetZoom, PropertiesSignalTheirChanges) {
    for (const char* name : {"zoom", "viewCenter", "shownZoom", "interactive", "zoomAnimated"}) {
        const QMetaObject& meta = QuenlixWidget::staticMetaObject;
        ASSERT_GE(meta.indexOfProperty(name), 0) << name;
        EXPECT_TRUE(meta.property(meta.indexOfProperty(name)).hasNotifySignal()) << name;
        EXPECT_EQ(QWidget::staticMetaObject.indexOfProperty(name), -1) << name << " is QWidget's";
    }
    EXPECT_EQ(Widget.focusPolicy(), Qt::ClickFocus);  // interactive: the keys after a click
    Show(NoisePicture(300, 200));
    QSignalSpy zoom(&Widget, &QuenlixWidget::zoomChanged);
    QSignalSpy center(&Widget, &QuenlixWidget::viewCenterChanged);
    QSignalSpy shown(&Widget, &QuenlixWidget::shownZoomChanged);
    QSignalSpy interactive(&Widget, &QuenlixWidget::interactiveChanged);
    QSignalSpy animated(&Widget, &QuenlixWidget::zoomAnimatedChanged);
    Widget.setZoom(2);
    Widget.setZoom(2);
    ASSERT_EQ(zoom.size(), 1);
    EXPECT_EQ(zoom[0][0].toReal(), 2);
    EXPECT_EQ(shown.size(), 1);
    Widget.setViewCenter({0, 0});  // clamped: the signal gives what is shown
    ASSERT_EQ(center.size(), 1);
    EXPECT_EQ(center[0][0].toPointF(), QPointF(30, 22.5));
    // A new picture: its middle, the zoom kept.
    SetPicture(*Widget.control(), NoisePicture(500, 400));
    ASSERT_EQ(center.size(), 2);
    EXPECT_EQ(center[1][0].toPointF(), QPointF(250, 200));
    EXPECT_EQ(Widget.zoom(), 2);
    // A resize that changes the clamping.
    Widget.setViewCenter({30, 22.5});
    Widget.resize(200, 150);
    EXPECT_EQ(Widget.viewCenter(), QPointF(50, 37.5));
    EXPECT_EQ(center.last()[0].toPointF(), QPointF(50, 37.5));
    Widget.setInteractive(false);
    Widget.setInteractive(false);
    Widget.setZoomAnimated(true);
    EXPECT_EQ(interactive.size(), 1);
    EXPECT_EQ(animated.size(), 1);
}

TEST_F(WidgetZoom, AStepAnimatesToItsZoom) {
    Show(NoisePicture(300, 200));
    Widget.setZoom(1);
    Widget.setZoomAnimated(true);
    QSignalSpy zoom(&Widget, &QuenlixWidget::zoomChanged);
    Widget.zoomIn();
    EXPECT_LT(Widget.zoom(), std::sqrt(2.0));  // under way
    const auto reached = [&](qreal Zoom) { return std::abs(Widget.zoom() - Zoom) < 1e-12; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached(std::sqrt(2.0)); }, WaitMs)) << Widget.zoom();
    EXPECT_GE(zoom.size(), 2);  // through values between
    for (const QList<QVariant>& z : zoom) {
        EXPECT_GE(z[0].toReal(), 1.0);
        EXPECT_LE(z[0].toReal(), std::sqrt(2.0) + 1e-12);
    }
    // Two steps in a row: the second starts from the first one's target.
    Widget.zoomIn();
    Widget.zoomIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached(std::sqrt(8.0)); }, WaitMs)) << Widget.zoom();
    EXPECT_EQ(Widget.viewCenter(), QPointF(150, 100));  // about the middle
}

}  // namespace
