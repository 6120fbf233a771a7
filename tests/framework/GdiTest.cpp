// The DIB calls: GetObject, GetDIBits and SetDIBits between every format, row
// order, scan ranges, filler bytes and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "quenlix/framework/gdi/DeviceContext.h"
#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/framework/graphics/Bitmap.h"

using namespace quenlix;

namespace {

// A header followed by room for a 256-entry colour table.
struct DibInfo {
    // The colour table must follow the header directly, since Info() passes this object off as a
    // BITMAPINFO, whose colours start right behind its header. Don't reorder these fields or put
    // others between them.
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};

    // A negative height is stored as given and marks a top-down image; a positive one means the
    // bottom row comes first.
    DibInfo(int32_t width, int32_t height, int bits) {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bits);
        header.biCompression = BI_RGB;
    }
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
    // Rows are padded to whole 32-bit units. For 5 pixels of 24 bits: 120 + 31 = 151, 151 / 32 = 4
    // units, so 16 bytes.
    size_t Stride() const { return static_cast<size_t>((header.biWidth * header.biBitCount + 31) / 32 * 4); }
    // The sign of the height only gives the row order, so it is dropped here. 6 by -2 at 24 bits
    // takes 20 * 2 = 40 bytes.
    size_t ImageSize() const { return Stride() * static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight); }
};

// Packs three different formulas into 0xRRGGBB, each cut to eight bits, so swapped channels, rows
// or columns change the value. Pixel (2, 1) gives red 85, green 81 and blue 5, that is 0x555105.
uint32_t PatternPixel(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(x * 37 + y * 11) & 0xFF) << 16 | (static_cast<uint32_t>(x * 5 + y * 71) & 0xFF) << 8 |
           (static_cast<uint32_t>(x * y + 3) & 0xFF);
}

void FillPattern(TBitmapImage& image) {
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) image.SetRGB(x, y, PatternPixel(x, y));
}

// The pattern uses all eight bits of each channel, so a format with a small palette or five-bit
// channels could not give it back exactly. Use it with 24-bit or deeper formats when pixels are
// compared afterwards.
std::unique_ptr<TBitmap> PatternBitmap(int32_t w, int32_t h, TPixelFormat format = pfDevice) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(format);
    b->SetSize(w, h);
    FillPattern(*b->MutableImage());
    return b;
}

// The sizes are checked first because the loop reads b within the bounds of a. A failed ASSERT
// leaves only this helper, so the calling test carries on after it.
void ExpectSamePixels(const TBitmapImage& a, const TBitmapImage& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.GetRGB(x, y), b.GetRGB(x, y)) << "at " << x << ", " << y;
}

TEST(GdiTest, GetObjectDescribesTheBitmap) {
    auto b = PatternBitmap(5, 3, pf24bit);
    BITMAP bm{};
    // The return value is the number of bytes written, which is how callers tell success from the
    // 0 of a refusal.
    EXPECT_EQ(GetObject(b->Handle(), sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmType, 0);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // 5 pixels take 15 bytes, padded to 16.
    EXPECT_EQ(bm.bmWidthBytes, 16);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    void* bits = bm.bmBits;  // the record is packed: no reference to its pointer field
    EXPECT_EQ(bits, b->Handle()->Bits());

    BITMAP small{};
    EXPECT_EQ(GetObject(b->Handle(), 24, &small), 24);  // the record with a 32-bit pointer
    EXPECT_EQ(small.bmBitsPixel, 24);
    EXPECT_EQ(GetObject(nullptr, sizeof(bm), &bm), 0);
    // 10 bytes hold neither form of the record, so nothing is described and the result is 0.
    EXPECT_EQ(GetObject(b->Handle(), 10, &bm), 0);
}

TEST(GdiTest, ThirtyTwoBitsToTwentyFourBottomUpAndBackIsExact) {
    // Widths around the four- and sixteen-pixel blocks of the fast paths.
    for (int32_t w : {1, 3, 4, 5, 7, 8, 13, 16, 17, 35, 64}) {
        SCOPED_TRACE(w);
        auto b = PatternBitmap(w, 3);
        DibInfo info(w, 3, 24);
        // The 0xAA fill makes untouched bytes visible: the filler check below passes only if
        // GetDIBits itself writes the zeros.
        std::vector<uint8_t> bits(info.ImageSize(), 0xAA);
        ASSERT_EQ(GetDIBits(nullptr, b->Handle(), 0, 3, bits.data(), info.Info(), DIB_RGB_COLORS), 3);
        // Buffer row 0 is the bottom row of the bitmap.
        for (int32_t row = 0; row < 3; ++row) {
            const uint8_t* p = bits.data() + static_cast<size_t>(row) * info.Stride();
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t rgb = PatternPixel(x, 2 - row);
                // The bytes of a 24-bit pixel lie in the order blue, green, red.
                ASSERT_EQ(p[3 * x], rgb & 0xFF);
                ASSERT_EQ(p[3 * x + 1], (rgb >> 8) & 0xFF);
                ASSERT_EQ(p[3 * x + 2], rgb >> 16);
            }
            // At width 1 a row has 3 colour bytes and 1 filler byte; at width 4 it has 12 colour
            // bytes and no filler, so the loop body doesn't run.
            for (size_t i = 3 * static_cast<size_t>(w); i < info.Stride(); ++i) ASSERT_EQ(p[i], 0) << "filler byte " << i;
        }
        TBitmap back;
        back.SetSize(w, 3);
        ASSERT_EQ(SetDIBits(nullptr, back.Handle(), 0, 3, bits.data(), info.Info(), DIB_RGB_COLORS), 3);
        ExpectSamePixels(*b->Image(), *back.Image());
        EXPECT_EQ(back.Image()->ScanLine(0)[3], 0);  // the X byte of a 32-bit pixel
    }
}

TEST(GdiTest, EveryDibDepthRoundTripsThroughEveryBitmapFormat) {
    // Colours every depth holds exactly: black, white and the pure primaries.
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    const int dibDepths[] = {4, 8, 16, 24, 32};
    const TPixelFormat formats[] = {pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pfDevice};
    for (TPixelFormat format : formats) {
        for (int depth : dibDepths) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", depth " << depth);
            TBitmap b;
            b.SetPixelFormat(format);
            b.SetSize(6, 2);
            for (int32_t x = 0; x < 6; ++x) {
                b.MutableImage()->SetRGB(x, 0, colours[x]);
                // The second row holds the colours in reverse, so exchanged rows don't pass for
                // equal ones.
                b.MutableImage()->SetRGB(x, 1, colours[5 - x]);
            }
            DibInfo info(6, -2, depth);  // top-down
            std::vector<uint8_t> bits(info.ImageSize());
            ASSERT_EQ(GetDIBits(nullptr, b.Handle(), 0, 2, bits.data(), info.Info(), DIB_RGB_COLORS), 2);
            TBitmap back;
            back.SetPixelFormat(format);
            back.SetSize(6, 2);
            // The same info object has to serve both calls. For depths with a colour table
            // GetDIBits fills it in, and SetDIBits needs it to turn the indices back into colours.
            ASSERT_EQ(SetDIBits(nullptr, back.Handle(), 0, 2, bits.data(), info.Info(), DIB_RGB_COLORS), 2);
            ExpectSamePixels(*b.Image(), *back.Image());
        }
    }
}

TEST(GdiTest, EightBitDibsCarryTheColourTable) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(3, 1);
    TBitmapImage* image = b.Handle();
    // Entry 200 gets a colour with three different channels, stored blue first: blue 1, green 2,
    // red 3 is 0x030201 as an RGB value.
    image->ColorTable()[200] = TRGBQuad{1, 2, 3, 0};
    image->ScanLine(0)[0] = 200;
    image->ScanLine(0)[1] = 15;
    image->ScanLine(0)[2] = 0;

    DibInfo info(3, 1, 8);
    std::vector<uint8_t> bits(info.ImageSize(), 0xAA);
    ASSERT_EQ(GetDIBits(nullptr, b.Handle(), 0, 1, bits.data(), info.Info(), DIB_RGB_COLORS), 1);
    // The indices are copied unchanged rather than matched anew, and the fourth byte is zeroed
    // filler over the 0xAA.
    EXPECT_EQ((std::vector<uint8_t>(bits.begin(), bits.end())), (std::vector<uint8_t>{200, 15, 0, 0}));
    EXPECT_EQ(info.colors[200].rgbBlue, 1);
    EXPECT_EQ(info.colors[200].rgbRed, 3);

    // Written into a 32-bit bitmap, the indices become the table's colours.
    TBitmap wide;
    wide.SetSize(3, 1);
    ASSERT_EQ(SetDIBits(nullptr, wide.Handle(), 0, 1, bits.data(), info.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(wide.Image()->GetRGB(0, 0), 0x030201u);
    // Entries 15 and 0 were never set by the test, so these two lines pin the white and black of
    // the bitmap's default table.
    EXPECT_EQ(wide.Image()->GetRGB(1, 0), 0xFFFFFFu);
    EXPECT_EQ(wide.Image()->GetRGB(2, 0), 0x000000u);
}

TEST(GdiTest, OneBitDibOfAColourBitmapUsesBlackAndWhite) {
    TBitmap b;
    b.SetSize(10, 1);
    // Neither value is pure white or black, so the conversion has to pick the nearer of the two
    // instead of looking for an exact match.
    for (int32_t x = 0; x < 10; ++x) b.MutableImage()->SetRGB(x, 0, x % 3 == 0 ? 0xF0F0F0 : 0x101010);
    DibInfo info(10, 1, 1);
    std::vector<uint8_t> bits(info.ImageSize(), 0xAA);
    ASSERT_EQ(GetDIBits(nullptr, b.Handle(), 0, 1, bits.data(), info.Info(), DIB_RGB_COLORS), 1);
    // Pixels 0, 3, 6, 9 white: 1001 0010 01 then zero filler.
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x92, 0x40, 0, 0}));
    // GetDIBits also writes the two-entry table: 0 is black and 1 is white, which gives the set
    // bits above their meaning.
    EXPECT_EQ(info.colors[1].rgbGreen, 255);
    EXPECT_EQ(info.colors[0].rgbGreen, 0);
}

TEST(GdiTest, SixteenBitDibsAreFiveFiveFive) {
    TBitmap b;
    b.SetSize(1, 1);
    b.MutableImage()->SetRGB(0, 0, 0xFF8000);
    DibInfo info(1, 1, 16);
    std::vector<uint8_t> bits(info.ImageSize());
    ASSERT_EQ(GetDIBits(nullptr, b.Handle(), 0, 1, bits.data(), info.Info(), DIB_RGB_COLORS), 1);
    // Each channel keeps its upper five bits: red 255 becomes 31, green 128 becomes 16, blue stays
    // 0. The low byte of the 16-bit value comes first in the buffer.
    EXPECT_EQ(bits[0] | (bits[1] << 8), (31 << 10) | (16 << 5));
}

TEST(GdiTest, ScanLinesCountFromTheBottom) {
    auto b = PatternBitmap(2, 5);
    // Scan lines 1 and 2 are bitmap rows 3 and 2.
    DibInfo up(2, 5, 32);
    // Room for two rows of 8 bytes only, since the buffer holds just the requested scan lines and
    // not the whole image.
    std::vector<uint8_t> bits(2 * up.Stride());
    ASSERT_EQ(GetDIBits(nullptr, b->Handle(), 1, 2, bits.data(), up.Info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(bits[0] | bits[1] << 8 | bits[2] << 16, static_cast<int>(PatternPixel(0, 3)));
    // Offset 8 is the start of the second buffer row: 2 pixels of 4 bytes.
    EXPECT_EQ(bits[8] | bits[9] << 8 | bits[10] << 16, static_cast<int>(PatternPixel(0, 2)));

    // Top-down: the same scan lines, upper row first.
    DibInfo down(2, -5, 32);
    ASSERT_EQ(GetDIBits(nullptr, b->Handle(), 1, 2, bits.data(), down.Info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(bits[0] | bits[1] << 8 | bits[2] << 16, static_cast<int>(PatternPixel(0, 2)));

    // Ranges past the last row are cut short; one wholly outside copies nothing.
    EXPECT_EQ(GetDIBits(nullptr, b->Handle(), 4, 10, bits.data(), up.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(GetDIBits(nullptr, b->Handle(), 5, 1, bits.data(), up.Info(), DIB_RGB_COLORS), 0);

    // Writing one scan line changes that row only.
    TBitmap target;
    target.SetSize(2, 5);
    const uint8_t red[8] = {0, 0, 255, 0, 0, 0, 255, 0};
    ASSERT_EQ(SetDIBits(nullptr, target.Handle(), 4, 1, red, up.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(target.Image()->GetRGB(1, 0), 0xFF0000u);
    // Row 1 still has the white of a newly sized bitmap.
    EXPECT_EQ(target.Image()->GetRGB(1, 1), 0xFFFFFFu);
}

TEST(GdiTest, RefusesWhatItCannotDo) {
    auto b = PatternBitmap(2, 2);
    std::vector<uint8_t> bits(64);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // spoils a single field of a header that is otherwise valid.
        void (*spoil)(BITMAPINFOHEADER&);
    };
    const Case cases[] = {
        {"depth 7", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
        {"RLE", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
        {"bit fields", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one spoiled field doesn't carry over into the next.
        DibInfo info(2, 2, 24);
        c.spoil(info.header);
        EXPECT_EQ(GetDIBits(nullptr, b->Handle(), 0, 2, bits.data(), info.Info(), DIB_RGB_COLORS), 0);
        EXPECT_EQ(SetDIBits(nullptr, b->Handle(), 0, 2, bits.data(), info.Info(), DIB_RGB_COLORS), 0);
    }
    DibInfo info(2, 2, 24);
    EXPECT_EQ(GetDIBits(nullptr, nullptr, 0, 2, bits.data(), info.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(nullptr, nullptr, 0, 2, bits.data(), info.Info(), DIB_RGB_COLORS), 0);
}

TEST(GdiTest, LargeImagesSplitOverThreadsGiveTheSameRows) {
    // Tall enough for the rows to be shared between threads.
    auto b = PatternBitmap(37, 1500);
    DibInfo info(37, 1500, 24);
    std::vector<uint8_t> bits(info.ImageSize());
    ASSERT_EQ(GetDIBits(nullptr, b->Handle(), 0, 1500, bits.data(), info.Info(), DIB_RGB_COLORS), 1500);
    // Besides the first and last row, these are the rows around the middle, where two halves of
    // 750 rows would meet.
    for (int32_t row : {0, 749, 750, 751, 1499}) {
        const uint8_t* p = bits.data() + static_cast<size_t>(row) * info.Stride();
        // x = 36 is the last pixel of the row, so a row that was only partly converted shows up
        // here.
        EXPECT_EQ(uint32_t{p[36 * 3]} | uint32_t{p[36 * 3 + 1]} << 8 | uint32_t{p[36 * 3 + 2]} << 16,
                  PatternPixel(36, 1499 - row));
    }
    TBitmap back;
    // The target is 24 bits while the source has the default format, so the comparison also covers
    // the conversion on the way back.
    back.SetPixelFormat(pf24bit);
    back.SetSize(37, 1500);
    ASSERT_EQ(SetDIBits(nullptr, back.Handle(), 0, 1500, bits.data(), info.Info(), DIB_RGB_COLORS), 1500);
    ExpectSamePixels(*b->Image(), *back.Image());
}

TEST(GdiTest, DeviceContextsAndPalettesAreHarmless) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDC(nullptr), screen);
    TPaletteObject palette;
    EXPECT_EQ(SelectPalette(screen, &palette, 0), nullptr);
    RealizePalette(screen);
    // SelectPalette returns the palette selected before. Selecting null hands back the local
    // object, so the context no longer refers to it when the test ends.
    EXPECT_EQ(SelectPalette(screen, nullptr, 0), &palette);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);

    EXPECT_EQ(GetFocus(), nullptr);
    // Static, so the lambda can use its address without a capture. Only the address matters, as a
    // recognisable window handle.
    static int window;
    SetFocusProvider([]() -> HWND { return &window; });
    EXPECT_EQ(GetFocus(), &window);
    // The provider is global and would otherwise outlast this test and answer GetFocus in later
    // ones.
    SetFocusProvider(nullptr);
}

}  // namespace
