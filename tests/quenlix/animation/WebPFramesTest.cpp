// Animated WebP frames against WebPAnimDecoder run directly.
#include <gtest/gtest.h>

#include "AnimationFixtures.h"
#include "AnimationTestSupport.h"
#include "quenlix/animation/FrameSequence.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace {

TEST(WebPFrames, EveryFrameEqualsWebPAnimDecoders) {
    const std::string webp = MakeAnimatedWebP(16, 12, 6, 3, 70);
    const std::vector<TRgbaFrame> reference = DecodeWithWebPAnimDecoder(webp);
    ASSERT_EQ(reference.size(), 6u);
    TWebPBitmap bitmap;
    LoadFromBytes(bitmap, webp);
    ASSERT_EQ(bitmap.FrameCount(), 6);
    EXPECT_TRUE(bitmap.Image()->HasAlpha());
    ExpectSameFrame(*bitmap.Image(), reference[0], "the bitmap");
    auto composer = bitmap.Frames()->NewComposer();
    for (size_t i = 0; i < reference.size(); ++i)
        ExpectSameFrame(*composer->Compose(static_cast<int32_t>(i)), reference[i], "frame " + std::to_string(i));
    ExpectSameFrame(*composer->Compose(2), reference[2], "frame 2 after going back");
    // Skipping ahead composes the frames between.
    auto fresh = bitmap.Frames()->NewComposer();
    ExpectSameFrame(*fresh->Compose(5), reference[5], "frame 5 first");
}

TEST(WebPFrames, DelaysAndLoops) {
    TWebPBitmap bitmap;
    LoadFromBytes(bitmap, MakeAnimatedWebP(8, 8, 3, 4, 10));
    EXPECT_EQ(bitmap.LoopCount(), 4);
    EXPECT_EQ(bitmap.FrameDelay(0), 100);  // 10 ms shown as 100
    TWebPBitmap slow;
    LoadFromBytes(slow, MakeAnimatedWebP(8, 8, 3, 0, 250));
    EXPECT_EQ(slow.LoopCount(), 0);
    EXPECT_EQ(slow.FrameDelay(1), 250);
}

TEST(WebPFrames, ACopyOfTheBitmapSharesTheFrames) {
    TWebPBitmap bitmap;
    LoadFromBytes(bitmap, MakeAnimatedWebP(8, 8, 3));
    TWebPBitmap copy;
    copy.Assign(&bitmap);
    EXPECT_EQ(copy.Frames(), bitmap.Frames());
    copy.DropFrames();
    EXPECT_EQ(copy.FrameCount(), 1);
    EXPECT_EQ(bitmap.FrameCount(), 3);
}

}  // namespace
