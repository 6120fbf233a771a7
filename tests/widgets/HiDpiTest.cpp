// Drawing at device pixels: run with QT_SCALE_FACTOR=2 (ctest registers these
// tests so); at another ratio they are skipped.
#include <gtest/gtest.h>

#include <QPixmap>

#include "quenlix/control/Quenlix.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

TEST(QuenlixWidgetHiDpi, DrawsSmoothedAtDevicePixels) {
    QuenlixWidget widget;
    if (widget.devicePixelRatioF() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    widget.setScaleStyle(QuenlixWidget::Scale);
    widget.setBorder(true);
    widget.resize(40, 30);
    SetPicture(*widget.control(), BlocksPicture(150, 100));

    const QPixmap shown = widget.grab();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    ASSERT_EQ(shown.size(), QSize(80, 60));
    const QColor window = widget.palette().color(QPalette::Window);
    EXPECT_EQ(Opaque(shown.toImage()), FrameworkPaint(
                                           [](TQuenlix& c) {
                                               SetPicture(c, BlocksPicture(150, 100));
                                               c.SetScaleStyle(ssScale);
                                               c.SetBorder(true);
                                               c.SetSmooth(true);
                                           },
                                           80, 60, RGB(window.red(), window.green(), window.blue())));
    // One picture pixel per device pixel: half as many device-independent ones.
    EXPECT_EQ(widget.sizeHint(), QSize(76, 51));
}

}  // namespace
