// Resize, Crop and FitInside on bitmaps and on the control: Resize gives the
// smoothed drawing's bytes (held to the plain mean where it halves), Crop
// copies the rectangle in every depth and refuses one outside the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "quenlix/control/Quenlix.h"
#include "quenlix/control/Resize.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"

using namespace quenlix;

namespace {

// The colours depend only on the position, so two calls with the same arguments give equal
// pictures. Alpha may be asked for only with pf32bit, since it is written to the fourth byte of
// each pixel.
std::shared_ptr<TBitmapImage> Pattern(int W, int H, TPixelFormat Format, bool Alpha = false) {
    auto image = std::make_shared<TBitmapImage>(W, H, Format);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image->SetRGB(x, y, (uint32_t(x * 53 + y * 7) & 0xFF) << 16 | (uint32_t(x * y * 11 + 3) & 0xFF) << 8 |
                                    (uint32_t(255 - y * 29 + x) & 0xFF));
    if (Alpha) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) image->ScanLine(y)[x * 4 + 3] = static_cast<uint8_t>((x * 97 + y * 31) % 256);
        image->SetAlphaFormat(afDefined);
    }
    return image;
}

// Compares only the bytes that hold pixels, so row padding cannot matter: a row of 10 pixels at 24
// bits is 30 bytes. Below 8 bits per pixel the unused bits of the last byte would count too. The
// alpha mark is not compared.
bool SamePixels(const TBitmapImage& A, const TBitmapImage& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height() || A.BitsPerPixel() != B.BitsPerPixel()) return false;
    const size_t bytes = (static_cast<size_t>(A.Width()) * A.BitsPerPixel() + 7) / 8;
    for (int y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), bytes) != 0) return false;
    return true;
}

}  // namespace

TEST(Resize, GivesTheSmoothedDrawingOfTheWholePicture) {
    struct Case {
        int W, H, DW, DH;
        bool Alpha;
    };
    // Smaller both ways, larger both ways, wider but lower, one side unchanged, and a single pixel
    // enlarged.
    for (const Case& c : {Case{40, 30, 13, 7, false}, Case{13, 7, 40, 30, false}, Case{40, 30, 61, 11, true},
                          Case{9, 9, 9, 4, true}, Case{1, 1, 5, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " to " + std::to_string(c.DW) + "x" +
                     std::to_string(c.DH));
        const auto source = Pattern(c.W, c.H, pf32bit, c.Alpha);
        TBitmap bitmap;
        bitmap.SetImage(source);
        TPictureMetadata metadata;
        metadata.Xmp = {'<', 'x', '/', '>'};
        bitmap.SetMetadata(metadata);
        Resize(bitmap, c.DW, c.DH);
        ASSERT_EQ(bitmap.Width(), c.DW);
        ASSERT_EQ(bitmap.Height(), c.DH);
        EXPECT_EQ(bitmap.AlphaFormat(), c.Alpha ? afDefined : afIgnored);
        // The source was handed to the bitmap, so this also needs Resize to give the bitmap a new
        // image and leave the old one's pixels alone.
        EXPECT_TRUE(SamePixels(*bitmap.Image(), *SmoothStretch(*source, c.DW, c.DH, {0, 0, c.DW, c.DH})));
        EXPECT_EQ(bitmap.Metadata().Xmp, metadata.Xmp);
    }
}

TEST(Resize, HalvingIsTheRoundedMeanOfEachBlockAndTransparentPixelsLendNoColour) {
    auto image = std::make_shared<TBitmapImage>(4, 2, pf32bit);
    // Left block: 10, 20, 31, 40 in blue, opaque; right block: one opaque red pixel
    // beside three transparent green ones.
    const uint8_t px[2][4][4] = {{{10, 0, 0, 255}, {20, 0, 0, 255}, {0, 0, 200, 255}, {0, 255, 0, 0}},
                                 {{31, 0, 0, 255}, {40, 0, 0, 255}, {0, 255, 0, 0}, {0, 255, 0, 0}}};
    // Four pixels of four bytes, in the order blue, green, red, alpha.
    for (int y = 0; y < 2; ++y) std::memcpy(image->ScanLine(y), px[y], 16);
    image->SetAlphaFormat(afDefined);
    TBitmap bitmap;
    bitmap.SetImage(image);
    Resize(bitmap, 2, 1);
    const uint8_t* row = bitmap.Image()->ScanLine(0);
    EXPECT_EQ(row[0], 25);   // (10 + 20 + 31 + 40) / 4 = 25.25
    EXPECT_EQ(row[3], 255);
    EXPECT_EQ(row[4 + 1], 0);  // no green from the transparent pixels
    // Colours are weighted by alpha, so the one opaque pixel decides: 200 x 255 / 255 = 200. A
    // plain mean would give 50 here and 191 for green.
    EXPECT_EQ(row[4 + 2], 200);
    EXPECT_EQ(row[4 + 3], 64);  // 255 / 4 = 63.75
}

TEST(Resize, RefusesSidesBelowOneAndEmptyBitmaps) {
    TBitmap bitmap;
    // A bitmap without a picture is a different error from a bad size, even though 4 x 4 itself is
    // valid.
    EXPECT_THROW(Resize(bitmap, 4, 4), EInvalidGraphicOperation);
    bitmap.SetImage(Pattern(8, 8, pf24bit));
    EXPECT_THROW(Resize(bitmap, 0, 4), ERangeError);
    EXPECT_THROW(Resize(bitmap, 4, -1), ERangeError);
    // The refused calls must not have touched the picture.
    EXPECT_EQ(bitmap.Width(), 8);
}

TEST(Crop, CopiesTheRectangleInEveryDepth) {
    for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto source = Pattern(23, 17, format, format == pf32bit);
        TBitmap bitmap;
        bitmap.SetImage(source);
        const TPixelFormat before = bitmap.PixelFormat();
        // Right and bottom are exclusive, giving 20 - 3 = 17 by 16 - 5 = 11. Column 3 starts
        // inside a byte at 1 and 4 bits per pixel, so copying whole bytes from there would shift
        // the pixels.
        const TRect rect{3, 5, 20, 16};
        Crop(bitmap, rect);
        ASSERT_EQ(bitmap.Width(), 17);
        ASSERT_EQ(bitmap.Height(), 11);
        EXPECT_EQ(bitmap.PixelFormat(), before);
        EXPECT_EQ(bitmap.Image()->Format(), format);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 17; ++x) ASSERT_EQ(bitmap.Image()->GetRGB(x, y), source->GetRGB(x + 3, y + 5));
        if (format == pf32bit) {
            EXPECT_EQ(bitmap.AlphaFormat(), afDefined);
            // GetRGB above compares colours only, so alpha is checked here: pixel (6, 2) comes
            // from (6 + 3, 2 + 5) = (9, 7), whose alpha is (873 + 217) % 256 = 66.
            EXPECT_EQ(bitmap.Image()->ScanLine(2)[4 * 6 + 3], source->ScanLine(7)[4 * 9 + 3]);
        }
    }
}

TEST(Crop, RefusesARectangleOutsideThePictureAndKeepsIt) {
    const auto source = Pattern(10, 8, pf24bit);
    // One broken rule each on a 10 x 8 picture: past the left, top, right and bottom edge, no
    // width, bottom above top, and starting just after the last column.
    for (const TRect& rect : {TRect{-1, 0, 5, 5}, TRect{0, -1, 5, 5}, TRect{0, 0, 11, 5}, TRect{0, 0, 5, 9},
                              TRect{4, 4, 4, 6}, TRect{4, 4, 6, 3}, TRect{10, 0, 11, 1}}) {
        TBitmap bitmap;
        bitmap.SetImage(source);
        EXPECT_THROW(Crop(bitmap, rect), ERangeError);
        // Compares pointers: after a refusal the bitmap still holds the very same image, not an
        // equal copy.
        EXPECT_EQ(bitmap.Image(), source.get());
    }
    TBitmap whole;
    whole.SetImage(source);
    // Right and bottom may equal the width and height, so the whole picture is a valid rectangle.
    Crop(whole, {0, 0, 10, 8});
    EXPECT_TRUE(SamePixels(*whole.Image(), *source));
}

TEST(FitInside, TheLongerSideMeetsTheBoxTheOtherIsRounded) {
    struct Case {
        int W, H, BW, BH, X, Y;
    };
    // The tighter side sets the scale. 6000 x 4000 in 256 x 256 gives 4000 x 256 / 6000 = 170.67,
    // so 171; 640 x 480 in 320 x 100 is held by the height, giving 640 x 100 / 480 = 133.33, so
    // 133. 3 x 1000 would come to 0.3 across and is raised to 1.
    for (const Case& c : {Case{6000, 4000, 256, 256, 256, 171}, Case{4000, 6000, 256, 256, 171, 256},
                          Case{100, 50, 256, 256, 100, 50},  // never enlarged
                          Case{3, 1000, 100, 100, 1, 100},    // at least one pixel
                          Case{640, 480, 320, 100, 133, 100}, Case{640, 480, 100, 320, 100, 75},
                          Case{999, 1000, 10, 10, 10, 10}, Case{1001, 2, 1000, 1000, 1000, 2}}) {
        const TPoint size = FitInside(c.W, c.H, c.BW, c.BH);
        EXPECT_EQ(size.X, c.X) << c.W << "x" << c.H << " in " << c.BW << "x" << c.BH;
        EXPECT_EQ(size.Y, c.Y) << c.W << "x" << c.H << " in " << c.BW << "x" << c.BH;
    }
    EXPECT_THROW(FitInside(0, 5, 10, 10), ERangeError);
    EXPECT_THROW(FitInside(5, 5, 10, 0), ERangeError);
}

TEST(QuenlixResize, ResizesAndCropsThePictureAsTheBitmapFunctionsDo) {
    TQuenlix control(nullptr);
    control.SetAutoSize(true);
    // The control's picture is still empty here, so Bitmap() has to supply the bitmap that
    // SetImage fills.
    control.Picture()->Bitmap()->SetImage(Pattern(30, 20, pf24bit));
    TBitmap expected;
    expected.SetImage(Pattern(30, 20, pf24bit));
    control.Resize(12, 9);
    Resize(expected, 12, 9);
    EXPECT_TRUE(SamePixels(*control.Picture()->Bitmap()->Image(), *expected.Image()));
    // AutoSize is on, so the control takes the new picture's size.
    EXPECT_EQ(control.Width(), 12);
    // Relative to the 12 x 9 picture just made, not the first 30 x 20 one; it leaves 8 x 7.
    control.Crop({2, 1, 10, 8});
    Crop(expected, {2, 1, 10, 8});
    EXPECT_TRUE(SamePixels(*control.Picture()->Bitmap()->Image(), *expected.Image()));
    EXPECT_EQ(control.Height(), 7);
    // One pixel too wide and too high for the 8 x 7 picture, which must survive the refusal.
    EXPECT_THROW(control.Crop({0, 0, 9, 8}), ERangeError);
    EXPECT_EQ(control.Picture()->Width(), 8);
}
