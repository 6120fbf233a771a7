// The smoothing queue: one drawing at a time, a newer request replaces a
// waiting one, a request for what runs starts nothing, the drawing reaches the
// queue's own thread with the resampled pixels, and the bitmap's pixels stay
// its own while a worker reads them.
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/PictureColours.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/widgets/SmoothingQueue.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

constexpr int WaitMs = 10000;

bool SamePixels(const TBitmapImage& A, const TBitmapImage& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), static_cast<size_t>(A.Width()) * 4) != 0) return false;
    return true;
}

struct TQueueRun {
    std::vector<TPreparedSmoothing> Done;
    bool OnOwnThread = true;
    TSmoothingQueue Queue{[this](TPreparedSmoothing Prepared) {
        OnOwnThread = OnOwnThread && QThread::currentThread() == Queue.thread();
        Done.push_back(std::move(Prepared));
    }};
    bool Settle() { return QTest::qWaitFor([&] { return !Queue.Busy(); }, WaitMs); }
};

TEST(SmoothingQueue, QuickRequestsCostAtMostTwoDrawingsAndOnlyTheLastArrives) {
    TBitmap bitmap;
    bitmap.SetImage(BlocksPicture(900, 700));
    TQueueRun run;
    for (int i = 0; i < 10; ++i) run.Queue.Request(bitmap, {0, 0, 100 + i, 80}, {0, 0, 100, 80});
    ASSERT_TRUE(run.Settle());
    EXPECT_LE(run.Queue.Started(), 2);
    ASSERT_EQ(run.Done.size(), 1u);
    EXPECT_TRUE(run.OnOwnThread);
    const TPreparedSmoothing& last = run.Done[0];
    EXPECT_EQ(last.Source, bitmap.Image());
    EXPECT_EQ(last.Rect, (TRect{0, 0, 109, 80}));
    ASSERT_NE(last.Pixels, nullptr);
    EXPECT_TRUE(SamePixels(*last.Pixels, *SmoothStretch(*bitmap.Image(), 109, 80, {0, 0, 100, 80})));
}

TEST(SmoothingQueue, FinishesRunOnTheDrawingAndOfQuickOnesOnlyTheLastArrives) {
    TQueueRun run;
    TBitmap bitmap;
    bitmap.SetImage(BlocksPicture(300, 200));
    const TRect rect{0, 0, 120, 80};
    run.Queue.Request(bitmap, rect, rect);
    ASSERT_TRUE(run.Settle());
    ASSERT_EQ(run.Done.size(), 1u);
    const std::shared_ptr<TBitmapImage> plain = run.Done[0].Pixels;
    for (int i = 1; i <= 20; ++i)
        run.Queue.Request(bitmap, rect, rect,
                          std::make_shared<const std::function<void(TBitmapImage&)>>(
                              [i](TBitmapImage& Drawing) { ApplyPictureColours(Drawing, {0, 0, 5 * i, false, false}); }));
    ASSERT_TRUE(run.Settle());
    EXPECT_LE(run.Queue.Started(), 3) << "the plain drawing, then at most the finish running and the last";
    ASSERT_EQ(run.Done.size(), 2u);
    const std::unique_ptr<TBitmapImage> expected = plain->Clone();
    ApplyPictureColours(*expected, {0, 0, 100, false, false});
    EXPECT_TRUE(SamePixels(*run.Done[1].Pixels, *expected));
    EXPECT_TRUE(SamePixels(*plain, *PrepareSmoothing(*bitmap.Image(), rect, rect).Pixels))
        << "the plain drawing kept for the finishes stays as it was made";
}

TEST(SmoothingQueue, ARequestForWhatRunsOrWaitsStartsNothing) {
    TBitmap bitmap;
    bitmap.SetImage(BlocksPicture(900, 700));
    TQueueRun run;
    const TRect a{0, 0, 60, 40}, b{0, 0, 70, 40}, visible{0, 0, 70, 40};
    run.Queue.Request(bitmap, a, visible);
    run.Queue.Request(bitmap, b, visible);
    run.Queue.Request(bitmap, b, visible);  // waits already
    run.Queue.Request(bitmap, a, visible);  // runs already: what waited is no longer wanted
    ASSERT_TRUE(run.Settle());
    EXPECT_EQ(run.Queue.Started(), 1);
    ASSERT_EQ(run.Done.size(), 1u);
    EXPECT_EQ(run.Done[0].Rect, a);
}

// A change of the bitmap's pixels while the worker reads them goes to a copy:
// the drawing handed over is of the pixels as they were asked for, and names
// the image the bitmap no longer holds.
TEST(SmoothingQueue, PixelsChangedMeanwhileLeaveTheWorkersAlone) {
    TBitmap bitmap;
    bitmap.SetImage(BlocksPicture(900, 700));
    const auto before = bitmap.Image()->Clone();
    const TBitmapImage* asked = bitmap.Image();
    TQueueRun run;
    run.Queue.Request(bitmap, {0, 0, 50, 50}, {0, 0, 50, 50});
    bitmap.MutableImage()->Fill(0x00FF00);
    ASSERT_TRUE(run.Settle());
    ASSERT_EQ(run.Done.size(), 1u);
    EXPECT_EQ(run.Done[0].Source, asked);
    EXPECT_NE(bitmap.Image(), asked);
    EXPECT_TRUE(SamePixels(*run.Done[0].Pixels, *SmoothStretch(*before, 50, 50, {0, 0, 50, 50})));
}

TEST(SmoothingQueue, DestroyedWhileWorkingHandsNothingOver) {
    TBitmap bitmap;
    bitmap.SetImage(BlocksPicture(900, 700));
    int handed = 0;
    {
        TSmoothingQueue queue([&](TPreparedSmoothing) { ++handed; });
        queue.Request(bitmap, {0, 0, 50, 50}, {0, 0, 50, 50});
        queue.Request(bitmap, {0, 0, 60, 50}, {0, 0, 60, 50});
    }
    QTest::qWait(20);  // a queued hand-over would run here
    EXPECT_EQ(handed, 0);
}

}  // namespace
