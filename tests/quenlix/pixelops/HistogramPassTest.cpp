/*
 * Checks how pixels are sorted into 256 bins, by luma in mode 1 and by saturation in mode 2, and
 * how such counts become points of a curve inside a box. Fast counts are held against
 * CountReference and against bins written out by number. The geometry tests need no counter: they
 * pass running totals straight to THistogramGeometry.
 */
#include <gtest/gtest.h>

#include <random>

#include "PixelTestImage.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/pixelops/HistogramGeometry.h"

using namespace quenlix;

namespace {

// Counts a single pixel and looks for the entry equal to 1; -1 means no bin holds it. Both counts
// are compared here, so each caller tests the fast one too.
int BinOf(TRgb Colour, int32_t Mode) {
    TTestImage image(1, 1);
    image.Set(0, 0, Colour);
    const auto bins = THistogramCounter::Count(image.View(), Mode);
    EXPECT_EQ(bins, THistogramCounter::CountReference(image.View(), Mode));
    for (int i = 0; i < 256; ++i)
        if (bins[static_cast<size_t>(i)] == 1) return i;
    return -1;
}

TEST(HistogramCounter, LumaBins) {
    EXPECT_EQ(BinOf({255, 0, 0}, 1), 76);
    EXPECT_EQ(BinOf({0, 255, 0}, 1), 150);
    EXPECT_EQ(BinOf({0, 0, 255}, 1), 29);
    EXPECT_EQ(BinOf({255, 255, 255}, 1), 255);
    EXPECT_EQ(BinOf({100, 150, 200}, 1), 141);
    EXPECT_EQ(BinOf({0, 0, 250}, 1), 28);  // tie to even
    EXPECT_EQ(BinOf({0, 36, 12}, 1), 23);  // extended, not double
}

// The level is 255 * (Max - Min) / Max: {1, 6, 3} gives 255 * 5 / 6 = 212.5, to the even 212.
// Black has Max 0 and must give 0 instead of a division by zero.
TEST(HistogramCounter, SaturationBins) {
    EXPECT_EQ(BinOf({255, 0, 0}, 2), 255);
    EXPECT_EQ(BinOf({2, 1, 1}, 2), 128);  // 127.5
    EXPECT_EQ(BinOf({6, 5, 6}, 2), 42);   // 42.5 to the even 42
    EXPECT_EQ(BinOf({1, 6, 3}, 2), 212);  // 212.5
    EXPECT_EQ(BinOf({0, 0, 0}, 2), 0);
    EXPECT_EQ(BinOf({90, 90, 90}, 2), 0);
}

// Each (Max, Min) pair alone, its channels in turn in each place: the fast
// count finds the plain formula's level, halfway cases included.
TEST(HistogramCounter, SaturationOfEveryMaxAndMin) {
    for (int mx = 0; mx < 256; ++mx)
        for (int mn = 0; mn <= mx; ++mn) {
            // The middle channel changes neither Max nor Min. The sum picks one order per pair: 5
            // and 2 give 7 % 3 = 1, so the colour is {2, 5, 3}.
            const int mid = (mx + mn) / 2;
            const TRgb orders[3] = {{mx, mid, mn}, {mn, mx, mid}, {mid, mn, mx}};
            const TRgb colour = orders[(mx + mn) % 3];
            ASSERT_EQ(BinOf(colour, 2), THistogramCounter::SaturationLevel(mx, mn)) << colour;
        }
}

TEST(HistogramCounter, OtherModesCountNothing) {
    TTestImage image(4, 4);
    image.Fill({1, 2, 3});
    for (int32_t mode : {0, 3, -1}) EXPECT_EQ(THistogramCounter::Count(image.View(), mode), THistogramCounter::TBins{});
}

TEST(HistogramCounter, FastCountsMatchThePlainOnesOnALargePicture) {
    TTestImage image(1500, 700);
    std::mt19937 random(7);
    for (auto& byte : image.Bytes()) byte = static_cast<uint8_t>(random());
    for (int32_t mode : {1, 2}) {
        const auto bins = THistogramCounter::Count(image.View(), mode);
        EXPECT_EQ(bins, THistogramCounter::CountReference(image.View(), mode));
        // The bins must add up to the number of pixels; one lost or counted twice would shift the
        // sum.
        int64_t total = 0;
        for (int32_t b : bins) total += b;
        EXPECT_EQ(total, 1500 * 700);
    }
}

// The fast counts find levels in blocks and runs of pixels: row lengths
// around those sizes, with halfway colours (luma 28.5, saturation 127.5) as
// the last pixels of a row.
TEST(HistogramCounter, EveryRowLengthCountsLikeThePlainFormulas) {
    std::mt19937 random(5);
    std::vector<int32_t> widths;
    for (int32_t width = 1; width <= 100; ++width) widths.push_back(width);
    for (int32_t width : {511, 512, 513, 1055}) widths.push_back(width);
    for (int32_t width : widths) {
        TTestImage image(width, 3);
        for (auto& byte : image.Bytes()) byte = static_cast<uint8_t>(random());
        // The two halfway colours sit in different rows, so both fit even at width 1.
        image.Set(width - 1, 0, {0, 0, 250});
        image.Set(width - 1, 2, {2, 1, 1});
        for (int32_t mode : {1, 2})
            ASSERT_EQ(THistogramCounter::Count(image.View(), mode), THistogramCounter::CountReference(image.View(), mode))
                << "width " << width << " mode " << mode;
    }
}

// Columns run from the left edge to left + width - 1, and Base is the lowest row inside the box:
// 20 + 50 - 1 = 69.
TEST(HistogramGeometry, ColumnsSpanTheBox) {
    const THistogramGeometry wide(10, 20, 256, 50);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(wide.Column(i), 10 + i);
    EXPECT_EQ(wide.Base(), 69);
    const THistogramGeometry narrow(5, 0, 1, 30);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(narrow.Column(i), 5);
    const THistogramGeometry box(0, 0, 177, 61);
    EXPECT_EQ(box.Column(0), 0);
    EXPECT_EQ(box.Column(255), 176);
    // 1 * (1/255) * 176 = 0.69 and 128 / 255 * 176 = 88.34
    EXPECT_EQ(box.Column(1), 1);
    EXPECT_EQ(box.Column(128), 88);
}

TEST(HistogramGeometry, CurveOfOneRedPixel) {
    THistogramCounter::TBins running{};
    // Red falls into luma bin 76, so the running total is 0 before it and 1 from there on; the
    // curve jumps from the base line at 53 to the top row 4.
    for (int i = 76; i < 256; ++i) running[static_cast<size_t>(i)] = 1;
    const THistogramGeometry box(3, 4, 100, 50);
    const auto curve = box.Curve(running, 1);
    for (int i = 0; i < 76; ++i) EXPECT_EQ(curve[static_cast<size_t>(i)].Y, box.Base()) << i;
    for (int i = 76; i < 256; ++i) EXPECT_EQ(curve[static_cast<size_t>(i)].Y, 4) << i;
    // Two points follow the 256 levels and close the outline along the base line, right end first.
    EXPECT_EQ(curve[256], (TPoint{3 + 99, box.Base()}));
    EXPECT_EQ(curve[257], (TPoint{3, box.Base()}));
}

TEST(HistogramGeometry, NothingToScaleByGivesTheBaseLine) {
    const THistogramGeometry box(0, 0, 50, 20);
    THistogramCounter::TBins none{};
    for (const TPoint& p : box.Curve(none, 0)) EXPECT_EQ(p.Y, 19);
    // A total of 0 gives rise 0; otherwise it is count / total * (height - 1), so 1 of 38 gives 19
    // / 38 = 0.5.
    EXPECT_EQ(box.Rise(5, 0), 0);
    EXPECT_EQ(box.Rise(3, 3), 19);
    EXPECT_EQ(box.Rise(1, 38), 0);  // 0.5 to the even 0
    EXPECT_EQ(box.Rise(3, 38), 2);  // 1.5 to the even 2
}

}  // namespace
