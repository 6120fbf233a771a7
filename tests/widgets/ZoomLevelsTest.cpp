// The Qt integration's part in the control's zoomed drawing (TWorkerSmoothing):
// a large picture's pyramid levels are made on a worker, the paint draws the
// nearest one meanwhile and never resamples the picture itself, and the
// colour preview's finish reaches the zoomed drawings.
#include <gtest/gtest.h>

#include <QTest>
#include <cstring>
#include <memory>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/PictureColours.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/widgets/WorkerSmoothing.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

constexpr int WaitMs = 20000;

// A control on a headless parent, zoomed into a large picture.
struct TZoomed {
    TWinControl Parent{nullptr};
    TQuenlix Control{nullptr};

    TZoomed(std::shared_ptr<TBitmapImage> Picture, double Zoom, bool Smooth) {
        Parent.SetBounds(0, 0, 300, 200);
        Control.SetBounds(0, 0, 300, 200);
        Control.SetParent(&Parent);
        Control.SetSmooth(Smooth);
        SetPicture(Control, std::move(Picture));
        Control.SetZoom(Zoom);
        Control.SetViewCenter({700, 400});
    }
    const TBitmapImage& Painted() {
        Parent.Repaint();
        return *Parent.Surface();
    }
};

bool SamePixels(const TBitmapImage& A, const TBitmapImage& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), static_cast<size_t>(A.Width()) * 4) != 0) return false;
    return true;
}

// Paints and lets the worker finish what each paint asked for (the level,
// then the seen part), until a paint asks for nothing more; bounded.
bool Settle(TZoomed& View, TWorkerSmoothing& Worker) {
    for (int round = 0; round < 5; ++round) {
        View.Painted();
        if (!Worker.Busy()) return true;
        if (!QTest::qWaitFor([&] { return !Worker.Busy(); }, WaitMs)) return false;
    }
    return false;
}

// 2100 x 1100: above the size smoothed on the worker.
std::shared_ptr<TBitmapImage> LargePicture() {
    auto picture = BlocksPicture(2100, 1100);
    EXPECT_GE(int64_t{2100} * 1100, TWorkerSmoothing::SmoothOnWorkerFrom);
    return picture;
}

}  // namespace

TEST(ZoomLevels, TheWorkerMakesTheLevelAndThePaintDrawsTheNearestMeanwhile) {
    const auto picture = LargePicture();
    TZoomed view(picture, 0.3, true);  // 630 x 330 in 300 x 200: level 1
    TWorkerSmoothing worker(view.Control);
    const uint64_t runs = SmoothStretchRunsOnThisThread();
    // Meanwhile: the picture's pixels picked to the place, as with Smooth off.
    TZoomed picked(picture, 0.3, false);
    EXPECT_TRUE(SamePixels(view.Painted(), picked.Painted()));
    EXPECT_EQ(SmoothStretchRunsOnThisThread(), runs) << "the paint left the halving to the worker";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.Busy() && view.Control.ZoomPyramidBytes() > 0; }, WaitMs));
    // The level made, the seen part is resampled from it on the worker too.
    const uint64_t before = SmoothStretchRunsOnThisThread();
    ASSERT_TRUE(Settle(view, worker));
    EXPECT_EQ(SmoothStretchRunsOnThisThread(), before);
    // Made: the same drawing the control makes by itself.
    TZoomed alone(picture, 0.3, true);
    EXPECT_TRUE(SamePixels(view.Painted(), alone.Painted()));
    EXPECT_EQ(view.Control.ZoomPyramidBytes(), alone.Control.ZoomPyramidBytes());
}

// The colour preview's finish (the view's adjustments) shows on the zoomed
// drawings: above 1 and at 1 exactly as the adjusted picture's own pixels.
TEST(ZoomLevels, TheFinishReachesTheZoomedDrawings) {
    const auto picture = LargePicture();
    const TPictureColours colours{30, -20, 10, false, true};
    for (const double zoom : {2.0, 1.0, 0.3}) {
        TZoomed view(picture, zoom, true);
        TWorkerSmoothing worker(view.Control);
        worker.SetFinish(std::make_shared<const std::function<void(TBitmapImage&)>>(
                             [colours](TBitmapImage& Drawing) { ApplyPictureColours(Drawing, colours); }),
                         view.Control.Picture()->Bitmap()->Image());
        ASSERT_TRUE(Settle(view, worker)) << zoom;
        if (zoom >= 1) {
            TZoomed adjusted(picture, zoom, true);
            adjusted.Control.AdjustImage(colours.Saturation, colours.Contrast, colours.Brightness);
            adjusted.Control.Invert();
            EXPECT_TRUE(SamePixels(view.Painted(), adjusted.Painted())) << zoom;
        } else {
            TZoomed finished(picture, zoom, true);
            finished.Control.SetZoomedFinish([colours](TBitmapImage& Drawing) { ApplyPictureColours(Drawing, colours); },
                                             finished.Control.Picture()->Bitmap()->Image());
            TZoomed plain(picture, zoom, true);
            EXPECT_TRUE(SamePixels(view.Painted(), finished.Painted())) << zoom;
            EXPECT_FALSE(SamePixels(view.Painted(), plain.Painted())) << zoom;
        }
        worker.SetFinish(nullptr, nullptr);
        ASSERT_TRUE(Settle(view, worker)) << zoom;
        TZoomed plain(picture, zoom, true);
        EXPECT_TRUE(SamePixels(view.Painted(), plain.Painted())) << zoom << ": finish removed";
    }
}
