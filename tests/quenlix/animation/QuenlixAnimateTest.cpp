// The control's Animate property, driven by the headless backend's clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "AnimationFixtures.h"
#include "AnimationTestSupport.h"
#include "quenlix/framework/backend/HeadlessBackend.h"
#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

// Four frames of 10, 20, 30, 40 cs, each a different full-screen picture.
std::string FourFrames(int Loops) {
    std::vector<TGifFrameSpec> frames;
    for (int i = 0; i < 4; ++i) frames.push_back({0, 0, 6, 5, 1, -1, 10 * (i + 1), false, i});
    return MakeAnimatedGif(6, 5, frames, Loops);
}

// Puts a headless clock in place of the backend before the control is made, so time passes only
// when a test advances it. FFrames collects the frame number at each OnFrame call, and FReference
// holds the ImageMagick frames of the GIF loaded last.
class QuenlixAnimate : public testing::Test {
protected:
    void SetUp() override {
        FPrevious = SetBackend(&FClock);
        FControl = std::make_unique<TQuenlix>(nullptr);
        FControl->OnFrame = [this](TObject*) { FFrames.push_back(FControl->CurrentFrame()); };
    }
    void TearDown() override {
        // The control goes first, while the clock that holds its timers is still the backend;
        // FClock itself is a member and outlives both steps.
        FControl.reset();
        SetBackend(FPrevious);
    }
    void Load(const std::string& Gif) {
        TGIFBitmap gif;
        LoadFromBytes(gif, Gif);
        // The reference needs the loaded size, so the bitmap is read before ImageMagick's frames
        // are made.
        FReference = CoalesceWithImageMagick(Gif, gif.Width(), gif.Height());
        FControl->Picture()->SetGraphic(&gif);
    }
    void ExpectShows(int Frame) {
        ExpectSameFrame(*FControl->Picture()->Bitmap()->Image(), FReference[static_cast<size_t>(Frame)],
                        "shown frame " + std::to_string(Frame));
    }

    THeadlessBackend FClock;
    TBackend* FPrevious = nullptr;
    std::unique_ptr<TQuenlix> FControl;
    std::vector<int32_t> FFrames;
    std::vector<TRgbaFrame> FReference;
};

TEST_F(QuenlixAnimate, OffByDefaultNothingPlays) {
    Load(FourFrames(0));
    EXPECT_FALSE(FControl->Animate());
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    FClock.AdvanceTimers(10000);
    EXPECT_TRUE(FFrames.empty());
    ExpectShows(0);
}

TEST_F(QuenlixAnimate, FramesFollowTheirDelaysAndLoopAsTheFileSays) {
    Load(FourFrames(1));  // repeats once: two runs
    FControl->SetAnimate(true);
    // Frame 0 lasts 10 cs, which is 100 ms; at 99 ms nothing may have changed yet.
    EXPECT_EQ(FClock.NextTimerDue(), 100);
    FClock.AdvanceTimers(99);
    EXPECT_TRUE(FFrames.empty());
    FClock.AdvanceTimers(1);
    EXPECT_EQ(FFrames, (std::vector<int32_t>{1}));
    ExpectShows(1);
    // One advance covers two timers: 200 ms of frame 1, then 300 ms of frame 2, which ends on
    // frame 3.
    FClock.AdvanceTimers(200 + 300);
    EXPECT_EQ(FFrames, (std::vector<int32_t>{1, 2, 3}));
    ExpectShows(3);
    FClock.AdvanceTimers(400);
    EXPECT_EQ(FFrames.back(), 0);
    ExpectShows(0);
    // The second run shows 1, 2, 3 and stops there. The last frame stays up, and no timer is left
    // however long the clock runs on.
    FClock.AdvanceTimers(100000);
    EXPECT_EQ(FFrames, (std::vector<int32_t>{1, 2, 3, 0, 1, 2, 3}));
    EXPECT_FALSE(FControl->Animating());
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    ExpectShows(3);
}

TEST_F(QuenlixAnimate, OffShowsTheFirstFrameAndStopsTheTimer) {
    Load(FourFrames(0));
    FControl->SetAnimate(true);
    // 100 ms of frame 0 and 200 ms of frame 1 have passed, so frame 2 is due exactly now.
    FClock.AdvanceTimers(300);
    ExpectShows(2);
    FControl->SetAnimate(false);
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    ExpectShows(0);
    FControl->SetAnimate(true);
    // Playing starts over at frame 0, so 100 ms lead to frame 1 and not to the frame after the one
    // where it was stopped.
    FClock.AdvanceTimers(100);
    ExpectShows(1);
}

TEST_F(QuenlixAnimate, APixelOperationKeepsTheFrameShownAsTheStillPicture) {
    Load(FourFrames(0));
    FControl->SetAnimate(true);
    FClock.AdvanceTimers(300);
    ExpectShows(2);
    FControl->Invert();
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    EXPECT_FALSE(FControl->Animating());
    TRgbaFrame inverted = FReference[2];
    // Only the three colour bytes are inverted; the fourth, alpha, stays as it was.
    for (size_t p = 0; p < inverted.size(); p += 4)
        for (size_t k = 0; k < 3; ++k) inverted[p + k] = static_cast<uint8_t>(255 - inverted[p + k]);
    ExpectSameFrame(*FControl->Picture()->Bitmap()->Image(), inverted, "inverted frame 2");
    // Still with Animate on, and turning it off and on leaves the edit alone.
    FControl->SetAnimate(false);
    FControl->SetAnimate(true);
    FClock.AdvanceTimers(10000);
    ExpectSameFrame(*FControl->Picture()->Bitmap()->Image(), inverted, "inverted frame 2 later");
}

TEST_F(QuenlixAnimate, DrawingAHistogramOnlyReadsAndLetsItPlay) {
    Load(FourFrames(0));
    FControl->SetAnimate(true);
    FClock.AdvanceTimers(100);
    TBitmap box;
    box.SetSize(40, 20);
    FControl->DrawHistogram(1, true, box.Canvas(), 0, 0, 40, 20);
    EXPECT_TRUE(FControl->Animating());
    // Frame 1 came at 100 ms and lasts 200 ms. Frame 2 on time shows that reading the pixels
    // neither stopped nor restarted the timer.
    FClock.AdvanceTimers(200);
    ExpectShows(2);
}

TEST_F(QuenlixAnimate, ANewPictureStopsTheOldAndPlaysFromItsStart) {
    Load(FourFrames(0));
    FControl->SetAnimate(true);
    FClock.AdvanceTimers(300);
    TBitmap still;
    still.SetSize(3, 3);
    // Animate stays on here, which is why the next Load plays without another SetAnimate.
    FControl->Picture()->SetGraphic(&still);
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    Load(FourFrames(0));
    ExpectShows(0);
    EXPECT_EQ(FClock.NextTimerDue(), 100);
}

TEST_F(QuenlixAnimate, ARefusedAnimationShowsItsFirstFrameWithTheReason) {
    const TPictureLimitsGuard limits;
    // A frame is 6 x 5 = 30 pixels, so three need 90 and the limit of 89 refuses them. The guard
    // above must exist before this line, or it would save the lowered limit.
    TPictureLimits::SetMaxPixels(3 * 30 - 1);
    Load(FourFrames(0));
    FControl->SetAnimate(true);
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    EXPECT_NE(FControl->AnimationNote().find("three frames"), std::string::npos);
    ExpectShows(0);
}

// A parent with timers of its own, as a host on another event loop has them:
// it runs them when the test says.
class TTimedParent : public TWinControl {
public:
    TTimedParent() : TWinControl(nullptr) {}
    // The delay is dropped, since FireAll decides when a timer runs. Ids come from the backend's
    // own counter.
    TTimerId StartTimer(int32_t, std::function<void()> OnTimeout) override {
        const TTimerId id = TBackend::NewTimerId();
        Timers[id] = std::move(OnTimeout);
        return id;
    }
    void StopTimer(TTimerId Timer) override { Timers.erase(Timer); }
    void FireAll() {
        // The callbacks run from a map of their own, because showing a frame starts the timer for
        // the next one. That one lands in Timers and waits for the next FireAll, and the loop
        // never walks a map that is being changed.
        auto due = std::move(Timers);
        Timers.clear();
        for (auto& [id, run] : due) run();
    }
    std::map<TTimerId, std::function<void()>> Timers;
};

TEST_F(QuenlixAnimate, FramesRunOnTheParentsTimersAndMoveWithTheControl) {
    // The control belongs to the fixture and outlives these two parents, so it has to be detached
    // before the test ends.
    TTimedParent first, second;
    FControl->SetParent(&first);
    FControl->SetAnimate(true);
    Load(FourFrames(0));
    EXPECT_EQ(FClock.PendingTimers(), 0u);
    ASSERT_EQ(first.Timers.size(), 1u);
    first.FireAll();
    ExpectShows(1);

    // The frame due moves along; the old parent's timer is gone.
    FControl->SetParent(&second);
    EXPECT_TRUE(first.Timers.empty());
    ASSERT_EQ(second.Timers.size(), 1u);
    second.FireAll();
    ExpectShows(2);
    // Each frame is reported once: the move neither repeats frame 1 nor skips frame 2.
    EXPECT_EQ(FFrames, (std::vector<int32_t>{1, 2}));

    // Without a parent, the backend's.
    FControl->SetParent(nullptr);
    EXPECT_TRUE(second.Timers.empty());
    EXPECT_EQ(FClock.PendingTimers(), 1u);
}

}  // namespace
