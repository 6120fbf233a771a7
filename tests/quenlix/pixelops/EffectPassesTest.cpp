#include <gtest/gtest.h>

#include <random>

#include "PixelTestImage.h"
#include "quenlix/pixelops/FlipPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/InvertPass.h"
#include "quenlix/pixelops/Luma.h"

using namespace quenlix;

namespace {

// A picture whose every pixel is different, with distinct filler bytes.
TTestImage Numbered(int32_t Width, int32_t Height) {
    TTestImage image(Width, Height);
    for (size_t i = 0; i < image.Bytes().size(); ++i) image.Bytes()[i] = static_cast<uint8_t>(i * 7 + 1);
    return image;
}

TEST(GrayPass, GrayLevels) {
    struct {
        TRgb In;
        int Gray;
    } const cases[] = {
        {{255, 0, 0}, 76}, {{0, 255, 0}, 150}, {{0, 0, 255}, 29}, {{255, 255, 255}, 255}, {{0, 0, 0}, 0},
        {{10, 20, 30}, 18},
        {{0, 0, 250}, 28},  // 28.5 is a tie: to the even 28, not 29
        {{0, 36, 12}, 23},  // a near-tie that double precision rounds to 22
    };
    for (const auto& c : cases) {
        TTestImage fast(1, 1), plain(1, 1);
        fast.Set(0, 0, c.In);
        plain.Set(0, 0, c.In);
        TGrayPass::Apply(fast.View());
        TGrayPass::ApplyReference(plain.View());
        EXPECT_EQ(fast.Get(0, 0), (TRgb{c.Gray, c.Gray, c.Gray})) << c.In;
        EXPECT_EQ(plain.Get(0, 0), (TRgb{c.Gray, c.Gray, c.Gray})) << c.In;
    }
}

TEST(GrayPass, SecondPassChangesNothingAndFillerStays) {
    TTestImage image = Numbered(5, 4);
    TGrayPass::Apply(image.View());
    const auto once = image.Bytes();
    EXPECT_EQ(image.Bytes()[15], static_cast<uint8_t>(15 * 7 + 1));  // filler of row 0
    TGrayPass::Apply(image.View());
    EXPECT_EQ(image.Bytes(), once);
}

TEST(GrayPass, FastLumaMatchesThePlainFormulaForAllColours) {
    const TColourMismatch m = CompareAllColours([](const TPixelView& v) { TGrayPass::Apply(v); },
                                                [](const TPixelView& v) { TGrayPass::ApplyReference(v); });
    EXPECT_EQ(m.Count, 0) << "first at " << m.First;
}

// The fast pass works on blocks of pixels and finishes each row in a copy:
// every row length up to a few blocks, a halfway colour (28.5) as the last
// pixel, and the filler bytes left as they were.
TEST(GrayPass, EveryRowLengthMatchesThePlainFormula) {
    std::mt19937 random(11);
    for (int32_t width = 1; width <= 100; ++width) {
        TTestImage image(width, 3);
        for (auto& byte : image.Bytes()) byte = static_cast<uint8_t>(random());
        image.Set(width - 1, 1, {0, 0, 250});
        TTestImage plain = image;
        TGrayPass::Apply(image.View());
        TGrayPass::ApplyReference(plain.View());
        ASSERT_EQ(image.Bytes(), plain.Bytes()) << "width " << width;
    }
}

TEST(InvertPass, ComplementsEveryByteFillerIncluded) {
    TTestImage image(1, 3, 0x0F);  // one filler byte per row
    image.Fill({0, 0, 0});
    TInvertPass::Apply(image.View());
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(image.Get(0, r), (TRgb{255, 255, 255}));
        EXPECT_EQ(image.Bytes()[static_cast<size_t>(r) * 4 + 3], 0xF0);
    }
    TTestImage big = Numbered(1001, 9);
    const auto before = big.Bytes();
    TInvertPass::Apply(big.View());
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(big.Bytes()[i], 255 - before[i]) << i;
    TInvertPass::Apply(big.View());
    EXPECT_EQ(big.Bytes(), before);
}

TEST(FlipPass, VerticalExchangesWholeRows) {
    for (int32_t height : {0, 1, 2, 3, 4, 7}) {
        TTestImage image = Numbered(3, height);
        const auto before = image.Bytes();
        TFlipPass::Vertical(image.View());
        const size_t row = 12;
        for (int32_t r = 0; r < height; ++r)
            for (size_t i = 0; i < row; ++i)
                ASSERT_EQ(image.Bytes()[r * row + i], before[(height - 1 - r) * row + i]) << height << " row " << r;
    }
}

TEST(FlipPass, HorizontalMirrorsPixelsAndKeepsFiller) {
    // Short rows, and rows around the 16-pixel runs that trade places from
    // both ends.
    for (int32_t width : {0, 1, 2, 3, 5, 31, 32, 33, 47, 48, 63, 64, 65, 100}) {
        TTestImage image = Numbered(width, 3);
        TTestImage before = image;
        TFlipPass::Horizontal(image.View());
        const int32_t rowBytes = (3 * width + 3) & ~3;
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t x = 0; x < width; ++x) ASSERT_EQ(image.Get(x, r), before.Get(width - 1 - x, r)) << width;
            for (int32_t i = 3 * width; i < rowBytes; ++i)
                ASSERT_EQ(image.Bytes()[r * rowBytes + i], before.Bytes()[r * rowBytes + i]);
        }
    }
    TTestImage big = Numbered(1001, 300);
    const auto before = big.Bytes();
    TFlipPass::Horizontal(big.View());
    TFlipPass::Horizontal(big.View());
    EXPECT_EQ(big.Bytes(), before);
}

}  // namespace
