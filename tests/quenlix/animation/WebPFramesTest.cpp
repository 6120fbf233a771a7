// Animated WebP frames against WebPAnimDecoder run directly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnimationFixtures.h"
#include "AnimationTestSupport.h"
#include "quenlix/animation/FrameHeaders.h"
#include "quenlix/animation/FrameSequence.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/framework/classes/Exceptions.h"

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

// Runs in the child: exits 0 when neither a load nor the headers' reader
// takes the 16384 x 16384 canvas that two 1 x 1 frames draw on, both refusing
// it as almost all empty, within 50 MB.
[[noreturn]] void RefuseTheEmptyCanvasWithin50MB() {
    const std::string webp = MakeTinyFramesWebP(16384, 16384, 2);
    LimitDataGrowth(50 << 20);
    const auto refused = [](const std::function<void()>& Read) {
        try {
            Read();
        } catch (const EInvalidGraphic& e) {
            return e.Message().find("Invalid WebP file: its canvas of 16384 x 16384 pixels") == 0;
        } catch (...) {
        }
        return false;
    };
    TWebPBitmap bitmap;
    if (!refused([&] { LoadFromBytes(bitmap, webp); })) std::exit(2);
    const auto data = std::make_shared<const std::vector<uint8_t>>(webp.begin(), webp.end());
    if (!refused([&] { ReadFrameHeaders(data); })) std::exit(3);
    std::exit(0);
}

TEST(WebPFrames, ACanvasNoFrameDrawsOnIsRefusedAsAGifScreenIs) {
    EXPECT_EXIT(RefuseTheEmptyCanvasWithin50MB(), testing::ExitedWithCode(0), "");
}

// Runs in the child: exits 0 when the frames' headers of a file of Count
// frames are read within 50 MB: every delay up to MaxFrames, past it none and
// the animation refused.
[[noreturn]] void ReadManyFrameHeadersWithin50MB(int32_t Count) {
    const std::string webp = MakeTinyFramesWebP(4, 4, Count);
    LimitDataGrowth(50 << 20);
    const std::optional<TFrameHeaders> headers =
        ReadFrameHeaders(std::make_shared<const std::vector<uint8_t>>(webp.begin(), webp.end()));
    if (!headers || !headers->Frames || headers->Width != 4) std::exit(2);
    const TFrameSequence& frames = *headers->Frames;
    if (frames.FrameCount() != Count) std::exit(3);
    if (Count <= TFrameSequence::MaxFrames) {
        if (!frames.CanPlay()) std::exit(4);
        for (int32_t i = 0; i < Count; ++i)
            if (frames.FrameDelay(i) != 20 + 10 * (i % 5)) std::exit(5);
    } else if (frames.Refusal().find("more than the " + std::to_string(TFrameSequence::MaxFrames)) == std::string::npos) {
        std::exit(6);
    }
    std::exit(0);
}

TEST(WebPFrames, ManyFramesAreCountedFromTheirHeadersAndTooManyRefused) {
    for (const int32_t count : {100000, int32_t{TFrameSequence::MaxFrames} + 1}) {
        EXPECT_EXIT(ReadManyFrameHeadersWithin50MB(count), testing::ExitedWithCode(0), "") << count << " frames";
    }
}

}  // namespace
