// TBitmap: sizes, growth colour, copy on write, pixel formats, size limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/PixelArt.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/gdi/DeviceContext.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/PictureLimits.h"

using namespace quenlix;

using Picture = std::vector<std::string>;

namespace {

// Exercises TBitmap and the TBitmapImage behind it, mostly on pictures a few pixels wide written
// as text. PaintArt puts such a picture into an image and Art reads one back, with '.' for white,
// '#' for black and R, G, B and Y for red, lime, blue and yellow. The tests change size, format,
// sharing or limits and then inspect the pixels through Image(), which may be an image shared with
// another bitmap. Later ones cover row layout, 16-bit colours, streams and drawing.
TEST(BitmapTest, NewBitmapIsEmptyInTheDeviceFormat) {
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Handle(), nullptr);
    EXPECT_EQ(b.Image(), nullptr);
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    EXPECT_EQ(b.Palette(), nullptr);

    // Width and height are kept separately from the pixels, so the 3 is remembered and used once
    // the height arrives.
    b.SetWidth(3);  // still no pixels while the height is 0
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 3);
    b.SetHeight(2);
    ASSERT_FALSE(b.Empty());
    EXPECT_EQ(b.Image()->BitsPerPixel(), 32);
    EXPECT_EQ(Art(*b.Image()), (Picture{"...", "..."}));
}

TEST(BitmapTest, GrowingKeepsThePixelsAndFillsWithTheBrushColour) {
    TBitmap b;
    b.SetSize(2, 2);
    PaintArt(*b.MutableImage(), {"RG", "B#"});
    // The brush colour counts at the moment of growing: the new right column and bottom row turn
    // yellow, while the four old pixels stay. Shrinking afterwards crops from the right and the
    // bottom.
    b.Canvas()->Brush()->SetColor(clYellow);
    b.SetSize(3, 3);
    EXPECT_EQ(Art(*b.Image()), (Picture{"RGY", "B#Y", "YYY"}));
    b.SetSize(1, 2);
    EXPECT_EQ(Art(*b.Image()), (Picture{"R", "B"}));
}

TEST(BitmapTest, GrowingAnIndexedBitmapKeepsPixelsSharingAByteWithTheNewArea) {
    TBitmap b;
    b.SetPixelFormat(pf1bit);
    b.SetSize(3, 1);
    // At one bit a pixel, the three old pixels and the first five new ones share byte 0. Filling
    // the new area by whole bytes would wipe out this black pixel at x = 2.
    b.Canvas()->SetPixels(2, 0, clBlack);
    b.SetSize(10, 1);
    EXPECT_EQ(Art(*b.Image()), (Picture{"..#......."}));
}

TEST(BitmapTest, EverySizeChangeRunsOnChange) {
    TBitmap b;
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.SetWidth(4);
    b.SetHeight(4);
    b.SetHeight(4);  // no change
    b.SetSize(0, 0);
    // The three events come from SetWidth(4), the first SetHeight(4) and SetSize(0, 0), which
    // changes both sides but reports once.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(b.Empty());
}

TEST(BitmapTest, AssignSharesUntilOneSideChanges) {
    TBitmap a, b;
    a.SetSize(2, 1);
    b.Assign(&a);
    // Equal pointers show that Assign copied no pixels.
    EXPECT_EQ(a.Image(), b.Image());
    EXPECT_EQ(b.Width(), 2);

    // The first write through b's canvas has to give b its own image; otherwise the red pixel
    // would appear in a as well.
    b.Canvas()->SetPixels(0, 0, clRed);
    EXPECT_NE(a.Image(), b.Image());
    EXPECT_EQ(Art(*a.Image()), (Picture{".."}));
    EXPECT_EQ(Art(*b.Image()), (Picture{"R."}));

    // Reading the handle gives an image of one's own.
    TBitmap c;
    c.Assign(&a);
    // A caller can write through the handle without the bitmap noticing, so the separation from a
    // must happen when the handle is handed out, not at the first write.
    HBITMAP handle = c.Handle();
    EXPECT_NE(handle, a.Image());
    handle->SetRGB(1, 0, 0x0000FF);
    EXPECT_EQ(Art(*a.Image()), (Picture{".."}));
    EXPECT_EQ(Art(*c.Image()), (Picture{".B"}));
}

TEST(BitmapTest, AssignCopiesTheFormatAndNullEmpties) {
    TBitmap a, b;
    a.SetPixelFormat(pf8bit);
    a.SetSize(2, 2);
    b.Assign(&a);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    ASSERT_NE(b.Palette(), nullptr);
    EXPECT_EQ(b.Palette()->Entries.size(), 256u);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
    // Emptying drops the width, the height and the pixels together, yet listeners hear of it once.
    EXPECT_EQ(changes, 1);
}

TEST(BitmapTest, PixelFormatConversionsKeepTheColoursTheFormatCanHold) {
    TBitmap b;
    b.SetSize(3, 1);
    // These colours have only 0 or 255 in each channel, so even the 4-bit table holds them
    // exactly. The loop converts the same bitmap again and again, so a loss in one format would
    // carry into the next.
    PaintArt(*b.MutableImage(), {"YG#"});
    for (TPixelFormat f : {pf24bit, pf15bit, pf16bit, pf8bit, pf4bit, pfDevice}) {
        b.SetPixelFormat(f);
        EXPECT_EQ(b.PixelFormat(), f);
        EXPECT_EQ(Art(*b.Image()), (Picture{"YG#"})) << "format " << f;
    }
    b.SetPixelFormat(pf1bit);
    // In squared channel differences, yellow is 255² from white and twice that from black; for
    // lime it is the other way round.
    EXPECT_EQ(Art(*b.Image()), (Picture{".##"}));  // yellow is nearer white, lime nearer black
    EXPECT_EQ(b.Image()->BitsPerPixel(), 1);
}

TEST(BitmapTest, OddColoursSurviveAConversionToTwentyFourBitsAndBack) {
    TBitmap b;
    b.SetSize(2, 1);
    // All six bytes differ, so swapped channels or swapped pixels would show.
    b.MutableImage()->SetRGB(0, 0, 0x123456);
    b.MutableImage()->SetRGB(1, 0, 0xFEDCBA);
    b.SetPixelFormat(pf24bit);
    b.SetPixelFormat(pf32bit);
    EXPECT_EQ(b.Image()->GetRGB(0, 0), 0x123456u);
    EXPECT_EQ(b.Image()->GetRGB(1, 0), 0xFEDCBAu);
}

TEST(BitmapTest, TallIndexedBitmapConvertsEveryRow) {
    // Tall enough for the conversion to split its rows between threads.
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(5, 1200);
    TBitmapImage* image = b.MutableImage();
    // The index wraps at 256, for example x = 4, y = 100 gives 300 and is stored as 44.
    // Neighbouring rows differ, so a row converted into the wrong place is noticed.
    for (int32_t y = 0; y < 1200; ++y)
        for (int32_t x = 0; x < 5; ++x) image->ScanLine(y)[x] = static_cast<uint8_t>(x * 50 + y);
    // The conversion replaces the indexed pixels in b, so a separate copy is needed to compare
    // against.
    const auto original = std::shared_ptr<TBitmapImage>(image->Clone());
    b.SetPixelFormat(pf24bit);
    for (int32_t y = 0; y < 1200; ++y)
        for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(b.Image()->GetRGB(x, y), original->GetRGB(x, y)) << x << ", " << y;
}

TEST(BitmapTest, SizesBeyondTheLimitsAreRefusedAndChangeNothing) {
    TBitmap b;
    b.SetSize(2, 2);
    for (auto [w, h] : std::vector<std::pair<int32_t, int32_t>>{
             {TBitmapImage::MaxDimension + 1, 1},
             {1, TBitmapImage::MaxDimension + 1},
             {TBitmapImage::MaxDimension, TBitmapImage::MaxDimension},  // too many pixels in all
             {-1, 5},
         }) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_THROW(b.SetSize(w, h), EInvalidGraphic);
        EXPECT_EQ(b.Width(), 2);
        EXPECT_EQ(b.Height(), 2);
    }
    try {
        // 70000 x 70000 is 4,900,000,000 pixels, which does not fit in 32 bits; a product wrapped
        // there would look like 605,032,704.
        TBitmapImage image(70000, 70000, pf24bit);
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

TEST(BitmapTest, ALoweredPictureLimitRefusesBeforeAllocating) {
    // The limit is shared by the whole process. Restoring it in a destructor works even when an
    // exception leaves the test early, so later tests don't inherit the limit of 100.
    struct TRestore {
        ~TRestore() { TPictureLimits::SetMaxPixels(TPictureLimits::DefaultMaxPixels); }
    } const restore;
    TBitmap b;
    TPictureLimits::SetMaxPixels(100);
    EXPECT_THROW(b.SetSize(11, 10), EInvalidGraphic);
    // The limit counts pixels, not bytes: 101 pixels of one bit need a row of just 16 bytes and
    // are still refused. Exactly 100, as in the 10 x 10 below, is allowed.
    EXPECT_THROW(TBitmapImage(101, 1, pf1bit), EInvalidGraphic);
    b.SetSize(10, 10);
    EXPECT_EQ(b.Width(), 10);
}

// Taking pixels of another format is a write through the handle: no change event.
TEST(BitmapTest, AdoptedPixelsBringTheirFormatWithoutAChangeEvent) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(3, 2);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    auto image = std::make_shared<TBitmapImage>(3, 2, pf24bit);
    image->Fill(0x123456);
    b.AdoptPixels(image);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    // The palette belonged to the 8-bit format and goes away with it.
    EXPECT_EQ(b.Palette(), nullptr);
    EXPECT_EQ(b.Image()->GetRGB(2, 1), 0x123456u);
    // 2 x 3 has as many pixels as 3 x 2, so this shows that both sides must match and not merely
    // the total.
    EXPECT_THROW(b.AdoptPixels(std::make_shared<TBitmapImage>(2, 3, pf24bit)), EInvalidGraphicOperation);
    EXPECT_THROW(b.AdoptPixels(nullptr), EInvalidGraphicOperation);
    // The bitmap holds the very image it was given, not a copy, and the two refused calls have
    // left it in place.
    EXPECT_EQ(b.Image(), image.get());
}

TEST(BitmapImageDeathTest, RowsOutsideTheImageEndTheProcessInCheckedBuilds) {
    if (!TBitmapImage::RowsChecked) GTEST_SKIP() << "rows are checked in debug and sanitizer builds only";
    TBitmapImage image(4, 3, pf24bit);
    image.ScanLine(2)[0] = 1;
    // Row 2 is the last of three, so 3 is the first one outside. The expected text is a regular
    // expression, hence the escaped brackets, and the statement runs in a child process.
    EXPECT_DEATH(image.ScanLine(3), "ScanLine\\(3\\) of a bitmap of 4 x 3 pixels");
    EXPECT_DEATH(image.ScanLine(-1), "ScanLine\\(-1\\)");
}

TEST(BitmapImageTest, StridesArePaddedToFourBytes) {
    // Bits are rounded up to bytes and then to a multiple of four: 33 x 1 bits make 5 bytes and so
    // 8, 5 x 24 bits make 15 and so 16, 3 x 16 bits make 6 and so 8.
    EXPECT_EQ(TBitmapImage::StrideFor(1, 1), 4);
    EXPECT_EQ(TBitmapImage::StrideFor(33, 1), 8);
    EXPECT_EQ(TBitmapImage::StrideFor(5, 24), 16);
    EXPECT_EQ(TBitmapImage::StrideFor(3, 16), 8);
    EXPECT_EQ(TBitmapImage::StrideFor(TBitmapImage::MaxDimension, 32), int64_t{TBitmapImage::MaxDimension} * 4);
    EXPECT_THROW(TBitmapImage::StrideFor(TBitmapImage::MaxDimension + 1, 8), EInvalidGraphic);
}

TEST(BitmapImageTest, DefaultColourTables) {
    EXPECT_EQ(TBitmapImage(1, 1, pf1bit).ColorTable().size(), 2u);
    const TBitmapImage vga(1, 1, pf4bit);
    ASSERT_EQ(vga.ColorTable().size(), 16u);
    EXPECT_EQ(vga.ColorTable()[7], (TRGBQuad{192, 192, 192, 0}));
    // The fields run blue, green, red, so the 255 in third place is the red.
    EXPECT_EQ(vga.ColorTable()[9], (TRGBQuad{0, 0, 255, 0}));  // bright red
    const TBitmapImage eight(1, 1, pf8bit);
    ASSERT_EQ(eight.ColorTable().size(), 256u);
    EXPECT_EQ(eight.NearestIndex(0xFFFFFF), 15);
    EXPECT_EQ(eight.NearestIndex(0x000000), 0);
}

TEST(BitmapImageTest, SixteenBitLayoutsWidenToFullScale) {
    TBitmapImage i555(2, 1, pf15bit), i565(2, 1, pf16bit);
    for (TBitmapImage* image : {&i555, &i565}) {
        image->SetRGB(0, 0, 0xFFFFFF);
        // Widening repeats the top bits in the low ones. Green 0xF8 is 31 in five bits, giving 248
        // | 7 = 0xFF, but 62 in six bits, giving 248 | 3 = 0xFB. Red 0x08 and blue 0x10 come back
        // unchanged.
        image->SetRGB(1, 0, 0x08F810);
        EXPECT_EQ(image->GetRGB(0, 0), 0xFFFFFFu);
    }
    // The low byte comes first in memory. White sets 15 bits in the 555 layout and leaves the top
    // one clear, while 565 uses all 16.
    EXPECT_EQ(i555.ScanLine(0)[0] | (i555.ScanLine(0)[1] << 8), 0x7FFF);
    EXPECT_EQ(i565.ScanLine(0)[0] | (i565.ScanLine(0)[1] << 8), 0xFFFF);
    EXPECT_EQ(i555.GetRGB(1, 0), 0x08FF10u);  // 5 bits of green: 0xF8 widens to 0xFF
    EXPECT_EQ(i565.GetRGB(1, 0), 0x08FB10u);  // 6 bits: 0xF8 widens to 0xFB
}

TEST(BitmapTest, DrawingOnItsOwnCanvasReadsTheOldPixels) {
    TBitmap b;
    b.SetSize(3, 1);
    PaintArt(*b.MutableImage(), {"RG."});
    // The source and target areas overlap. Copying from left to right in place would read the R
    // just written and give "RRR".
    b.Canvas()->Draw(1, 0, &b);
    EXPECT_EQ(Art(*b.Image()), (Picture{"RRG"}));
}

TEST(BitmapTest, StreamRoundTripKeepsTheFileFormat) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(3, 2);
    PaintArt(*b.MutableImage(), {"RG#", "..B"});
    TMemoryStream stream;
    b.SaveToStream(stream);
    // Saving leaves the position at the end of the data, so it has to go back to 0 before loading.
    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.PixelFormat(), pf8bit);
    EXPECT_EQ(Art(*loaded.Image()), (Picture{"RG#", "..B"}));
}

TEST(BitmapTest, EmptyBitmapSavesNothingAndLoadsFromNothing) {
    TBitmap b;
    TMemoryStream stream;
    b.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 0);
    TBitmap loaded;
    loaded.SetSize(2, 2);
    // Loading from a stream without data is no error; it must also clear the 2 x 2 pixels the
    // bitmap held before.
    loaded.LoadFromStream(stream);
    EXPECT_TRUE(loaded.Empty());
}

// The fourth byte of a 32-bit bitmap is alpha only when the bitmap is marked
// afDefined: unmarked, drawing it shows its colours whatever that byte holds.
TEST(BitmapTest, ThirtyTwoBitsWithoutTheAlphaMarkDrawOpaque) {
    const uint32_t colours[4] = {0x102030, 0xA0B0C0, 0x00FF00, 0x808080};  // 0xRRGGBB
    // Taken as alpha, each of these values would let some of the white background through, and 0
    // would hide the pixel altogether. 255 is left out because it looks the same either way.
    const uint8_t fourth[4] = {0, 1, 128, 254};
    TBitmap source;
    source.SetPixelFormat(pf32bit);
    source.SetSize(4, 1);
    for (int x = 0; x < 4; ++x) {
        uint8_t* p = source.MutableImage()->ScanLine(0) + 4 * x;
        // Bytes lie in memory as blue, green, red and then the fourth one, so 0x102030 is stored
        // as 30 20 10.
        p[0] = static_cast<uint8_t>(colours[x]);
        p[1] = static_cast<uint8_t>(colours[x] >> 8);
        p[2] = static_cast<uint8_t>(colours[x] >> 16);
        p[3] = fourth[x];
    }
    // If the bitmap were marked as having alpha, the checks below would no longer test the
    // unmarked case.
    ASSERT_NE(source.AlphaFormat(), afDefined);

    struct TWay {
        const char* Name;
        int32_t Scale;
        std::function<void(TCanvas&)> Draw;
    };
    const TWay ways[] = {
        {"Draw", 1, [&](TCanvas& c) { c.Draw(0, 0, &source); }},
        {"StretchDraw", 2, [&](TCanvas& c) { c.StretchDraw({0, 0, 8, 2}, &source); }},
    };
    for (const TWay& way : ways) {
        TBitmap target;
        target.SetPixelFormat(pf24bit);
        target.SetSize(4 * way.Scale, way.Scale);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect({0, 0, target.Width(), target.Height()});
        way.Draw(*target.Canvas());
        // With a scale of 2 each source pixel covers a 2 x 2 block, so target x = 5 must show
        // source pixel 5 / 2 = 2.
        for (int32_t y = 0; y < target.Height(); ++y)
            for (int32_t x = 0; x < target.Width(); ++x)
                EXPECT_EQ(target.Image()->GetRGB(x, y) & 0xFFFFFF, colours[x / way.Scale])
                    << way.Name << " at " << x << ", " << y;
    }
}

}  // namespace
