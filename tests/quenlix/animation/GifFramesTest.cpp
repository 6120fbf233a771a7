// Animated GIF frames against ImageMagick's coalesced frames, the frame list
// (count, delays, loops) and the cost rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "AnimationFixtures.h"
#include "AnimationTestSupport.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/animation/FrameSequence.h"
#include "quenlix/codecs/GIFBitmap.h"

using namespace quenlix;

namespace {

struct TGifCase {
    const char* Name;
    int32_t Width, Height;
    std::vector<TGifFrameSpec> Frames;
};

// {Left, Top, Width, Height, Disposal, Transparent, DelayCs, Interlaced, Seed}
const TGifCase GifCases[] = {
    {"KeepWithSmallerFrames", 9, 7, {{0, 0, 9, 7, 1, -1, 5, false, 0}, {2, 1, 4, 3, 1, -1, 5, false, 1}, {5, 3, 4, 4, 0, -1, 5, false, 2}}},
    {"BackgroundClearsToTransparent", 9, 7, {{0, 0, 9, 7, 1, -1, 5, false, 0}, {1, 1, 5, 4, 2, -1, 5, false, 1}, {3, 2, 3, 3, 1, -1, 5, false, 2}, {6, 4, 3, 3, 1, -1, 5, false, 3}}},
    {"PreviousRestoresTheCanvas", 9, 7, {{0, 0, 9, 7, 1, -1, 5, false, 0}, {1, 1, 5, 4, 3, -1, 5, false, 1}, {4, 2, 3, 3, 3, -1, 5, false, 2}, {0, 5, 9, 2, 1, -1, 5, false, 3}}},
    {"TransparentIndexKeepsWhatIsBelow", 9, 7, {{0, 0, 9, 7, 1, 3, 5, false, 0}, {0, 0, 9, 7, 1, 2, 5, false, 1}, {2, 2, 6, 4, 2, 0, 5, false, 2}, {1, 0, 5, 7, 1, 1, 5, false, 3}}},
    {"InterlacedAndOffScreen", 9, 10, {{0, 0, 9, 10, 1, -1, 5, true, 0}, {6, 7, 6, 6, 1, 3, 5, true, 1}, {2, 1, 5, 9, 3, -1, 5, true, 2}}},
};

class GifFramesTest : public testing::TestWithParam<TGifCase> {};

TEST_P(GifFramesTest, EveryFrameEqualsImageMagicksCoalescedFrame) {
    const TGifCase& c = GetParam();
    const std::string gif = MakeAnimatedGif(c.Width, c.Height, c.Frames);
    const std::vector<TRgbaFrame> reference = CoalesceWithImageMagick(gif, c.Width, c.Height);
    ASSERT_EQ(reference.size(), c.Frames.size());

    TGIFBitmap bitmap;
    LoadFromBytes(bitmap, gif);
    ASSERT_EQ(bitmap.FrameCount(), static_cast<int32_t>(c.Frames.size()));
    auto composer = bitmap.Frames()->NewComposer();
    for (size_t i = 0; i < reference.size(); ++i)
        ExpectSameFrame(*composer->Compose(static_cast<int32_t>(i)), reference[i], "frame " + std::to_string(i));
    // Going back starts again; the same frame twice is the same.
    ExpectSameFrame(*composer->Compose(1), reference[1], "frame 1 again");
    ExpectSameFrame(*composer->Compose(1), reference[1], "frame 1 twice");
    // The bitmap itself is the first frame.
    ExpectSameFrame(*bitmap.Image(), reference[0], "the bitmap");
}

INSTANTIATE_TEST_SUITE_P(Disposals, GifFramesTest, testing::ValuesIn(GifCases),
                         [](const testing::TestParamInfo<TGifCase>& Info) { return std::string(Info.param.Name); });

// "Restore to previous" on the first frame goes back to the empty screen:
// transparent, as the first frame's uncovered screen is (browsers do the same);
// ImageMagick starts from the background colour there, so only the second
// frame's own rectangle is compared with it.
TEST(GifFrames, PreviousOnTheFirstFrameRestoresTheEmptyScreen) {
    const std::vector<TGifFrameSpec> frames = {{0, 0, 8, 6, 3, -1, 5, false, 0}, {3, 2, 5, 4, 1, -1, 5, false, 1}};
    const std::string gif = MakeAnimatedGif(8, 6, frames);
    TRgbaFrame expected = CoalesceWithImageMagick(gif, 8, 6).at(1);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            if (x < 3 || y < 2) std::fill_n(expected.begin() + (y * 8 + x) * 4, 4, 0);
    TGIFBitmap bitmap;
    LoadFromBytes(bitmap, gif);
    ExpectSameFrame(*bitmap.Frames()->NewComposer()->Compose(1), expected, "frame 1");
}

TEST(GifFrameList, DelaysLoopsAndStills) {
    const std::vector<TGifFrameSpec> frames = {{0, 0, 4, 4, 1, -1, 0, false, 0},
                                               {0, 0, 4, 4, 1, -1, 1, false, 1},
                                               {0, 0, 4, 4, 1, -1, 2, false, 2},
                                               {0, 0, 4, 4, 1, -1, 35, false, 3}};
    struct {
        int FileLoops;
        int32_t Plays;
    } loops[] = {{-1, 1}, {0, 0}, {2, 3}};
    for (const auto& l : loops) {
        TGIFBitmap bitmap;
        LoadFromBytes(bitmap, MakeAnimatedGif(4, 4, frames, l.FileLoops));
        EXPECT_EQ(bitmap.LoopCount(), l.Plays) << "NETSCAPE count " << l.FileLoops;
        // Under 20 ms counts as 100 ms; 20 ms and more as stored.
        EXPECT_EQ(bitmap.FrameDelay(0), 100);
        EXPECT_EQ(bitmap.FrameDelay(1), 100);
        EXPECT_EQ(bitmap.FrameDelay(2), 20);
        EXPECT_EQ(bitmap.FrameDelay(3), 350);
    }
    TGIFBitmap still;
    LoadFromBytes(still, MakeAnimatedGif(4, 4, {frames[0]}));
    EXPECT_EQ(still.FrameCount(), 1);
    EXPECT_EQ(still.Frames(), nullptr);
    EXPECT_EQ(still.FrameDelay(0), 0);
    EXPECT_EQ(still.LoopCount(), 1);
}

TEST(GifFrameList, ACutTailKeepsTheWholeFrames) {
    std::string gif = MakeLongGif(5, 5, 6);
    gif.resize(gif.size() - 1 - 23 - 10);  // no trailer, the last frame cut inside
    TGIFBitmap bitmap;
    LoadFromBytes(bitmap, gif);
    EXPECT_EQ(bitmap.FrameCount(), 4);
}

TEST(GifFrameList, ThreeFramesOverTheLimitShowTheFirstOnly) {
    const TPictureLimitsGuard limits;
    const std::string gif = MakeLongGif(20, 20, 3);
    TPictureLimits::SetMaxPixels(3 * 400 - 1);
    TGIFBitmap bitmap;
    LoadFromBytes(bitmap, gif);
    EXPECT_EQ(bitmap.Width(), 20);
    ASSERT_EQ(bitmap.FrameCount(), 3);
    EXPECT_FALSE(bitmap.Frames()->CanPlay());
    EXPECT_NE(bitmap.Frames()->Refusal().find("three frames of 20 x 20"), std::string::npos) << bitmap.Frames()->Refusal();
    EXPECT_THROW(bitmap.Frames()->NewComposer(), EInvalidGraphic);
    // All frames together over 64 times the limit.
    TPictureLimits::SetMaxPixels(3 * 400);
    TGIFBitmap many;
    LoadFromBytes(many, MakeLongGif(20, 20, 3 * 64 + 1));
    EXPECT_FALSE(many.Frames()->CanPlay());
    TGIFBitmap enough;
    LoadFromBytes(enough, MakeLongGif(20, 20, 3 * 64));
    EXPECT_TRUE(enough.Frames()->CanPlay());
}

// Memory: the child process may take 50 MB of data beyond what it holds when
// the load starts; a frame list or decoder that grew with the frames would fail.
struct TLongCase {
    int32_t Width, Height, Count;
};

// Runs in the child: exits 0 when the frames load and compose within 50 MB.
[[noreturn]] void ComposeLongGifWithin50MB(const TLongCase& C) {
    LimitDataGrowth(50 << 20);
    const std::string gif = MakeLongGif(C.Width, C.Height, C.Count);
    TGIFBitmap bitmap;
    LoadFromBytes(bitmap, gif);
    if (bitmap.FrameCount() != C.Count || !bitmap.Frames()->CanPlay()) std::exit(2);
    auto composer = bitmap.Frames()->NewComposer();
    for (int32_t i = 1; i <= 3; ++i) composer->Compose(i);
    // The last frame: every frame decoded once more, one at a time.
    const auto last = composer->Compose(C.Count - 1);
    const int32_t x = (C.Count - 1) % C.Width, y = ((C.Count - 1) / C.Width) % C.Height;
    // Its pixel has colour (C.Count - 1) % 4: 250, 240, 5 for both cases.
    const uint8_t* p = last->ScanLine(y) + x * 4;
    if (last->Width() != C.Width || p[0] != 5 || p[1] != 240 || p[2] != 250) std::exit(3);
    std::exit(0);
}

class LongGifTest : public testing::TestWithParam<TLongCase> {};

TEST_P(LongGifTest, LoadsAndComposesWithin50MB) {
    EXPECT_EXIT(ComposeLongGifWithin50MB(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Frames, LongGifTest, testing::Values(TLongCase{1, 1, 50000}, TLongCase{320, 320, 100000}));

}  // namespace

// Loaded at a size, an animation is its first frame alone, reduced: its other
// frames would still be at full size.
TEST(GifFrameList, ASizedLoadKeepsTheFirstFrameAlone) {
    const std::string path = ::testing::TempDir() + "sized-" + std::to_string(::getpid()) + ".gif";
    {
        std::ofstream(path, std::ios::binary) << MakeLongGif(40, 30, 3);
    }
    TPicture sized;
    sized.LoadFromFile(path, TLoadOptions{10, 10});
    auto* gif = dynamic_cast<TGIFBitmap*>(sized.Graphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->FrameCount(), 1);
    EXPECT_EQ(gif->Width(), 10);
    EXPECT_EQ(gif->Height(), 8);
    TPicture whole;
    whole.LoadFromFile(path, TLoadOptions{100, 100});
    EXPECT_EQ(dynamic_cast<TGIFBitmap*>(whole.Graphic())->FrameCount(), 3);
    std::remove(path.c_str());
}
