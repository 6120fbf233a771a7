// The pixel operations on a bitmap without a control give the bytes the
// control's operations give on a picture holding the same bitmap, in every
// pixel format the control works on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quenlix/control/BitmapOperations.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/framework/graphics/Bitmap.h"

using namespace quenlix;

namespace {

struct TSource {
    const char* Name;
    int32_t Width, Height;
    TPixelFormat Format;
    bool Alpha;
};

// Odd widths leave filler bytes in 24-bit rows and in the buffer's.
const TSource Sources[] = {
    {"24-bit", 37, 23, pf24bit, false},      {"32-bit", 9, 4, pfDevice, false},
    {"32-bit with alpha", 7, 5, pfDevice, true}, {"16-bit", 13, 6, pf16bit, false},
    {"15-bit", 5, 9, pf15bit, false},        {"8-bit palette", 11, 7, pf8bit, false},
    {"4-bit palette", 6, 3, pf4bit, false},  {"1-bit", 9, 2, pf1bit, false},
    {"one column", 1, 8, pf24bit, false},    {"empty", 0, 0, pfDevice, false},
};

// Random bytes everywhere, the unused fourth byte of 32-bit pixels included,
// then brought to the format; a photo's metadata beside them.
void MakeBitmap(const TSource& Source, TBitmap& bitmap) {
    bitmap.SetSize(Source.Width, Source.Height);
    if (TBitmapImage* image = bitmap.MutableImage()) {
        std::mt19937 random(static_cast<uint32_t>(Source.Width * 131 + Source.Height));
        for (int32_t y = 0; y < image->Height(); ++y)
            for (int32_t i = 0; i < 4 * image->Width(); ++i) image->ScanLine(y)[i] = static_cast<uint8_t>(random());
    }
    if (Source.Alpha) bitmap.SetAlphaFormat(afDefined);
    if (Source.Format != pfDevice) bitmap.SetPixelFormat(Source.Format);
    bitmap.SetMetadata({{'I', 'I', 42, 0}, {'<', 'x', '/', '>'}, false});
}

// The first way two bitmaps differ (format, size, alpha, pixel bytes, colour
// table, metadata), or empty when they hold the same.
std::string Difference(const TBitmap& A, const TBitmap& B) {
    std::ostringstream out;
    if (A.PixelFormat() != B.PixelFormat()) out << "format " << A.PixelFormat() << " / " << B.PixelFormat();
    else if (A.Width() != B.Width() || A.Height() != B.Height())
        out << "size " << A.Width() << "x" << A.Height() << " / " << B.Width() << "x" << B.Height();
    else if (A.AlphaFormat() != B.AlphaFormat()) out << "alpha format";
    else if ((A.Image() == nullptr) != (B.Image() == nullptr)) out << "pixels on one side only";
    else if (!(A.Metadata() == B.Metadata())) out << "metadata";
    if (!out.str().empty() || A.Image() == nullptr) return out.str();
    const TBitmapImage& a = *A.Image();
    const TBitmapImage& b = *B.Image();
    const size_t rowBytes = (static_cast<size_t>(a.Width()) * a.BitsPerPixel() + 7) / 8;
    for (int32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return "pixels of row " + std::to_string(y);
    // (An empty table's data may be null, which memcmp must not be given.)
    if (a.ColorTable().size() != b.ColorTable().size() ||
        (!a.ColorTable().empty() &&
         std::memcmp(a.ColorTable().data(), b.ColorTable().data(), a.ColorTable().size() * sizeof(TRGBQuad)) != 0))
        return "colour table";
    return {};
}

struct TOperation {
    const char* Name;
    std::function<void(TQuenlix&)> OnControl;
    std::function<void(TBitmap&)> OnBitmap;
};

const TOperation Operations[] = {
    {"Brightness 30", [](TQuenlix& q) { q.Brightness(30); }, [](TBitmap& b) { Brightness(b, 30); }},
    {"Brightness -45", [](TQuenlix& q) { q.Brightness(-45); }, [](TBitmap& b) { Brightness(b, -45); }},
    {"Saturation 60", [](TQuenlix& q) { q.Saturation(60); }, [](TBitmap& b) { Saturation(b, 60); }},
    {"Saturation -100", [](TQuenlix& q) { q.Saturation(-100); }, [](TBitmap& b) { Saturation(b, -100); }},
    {"Contrast 40", [](TQuenlix& q) { q.AdjustImage(0, 40, 0); }, [](TBitmap& b) { Contrast(b, 40); }},
    {"Contrast -70", [](TQuenlix& q) { q.AdjustImage(0, -70, 0); }, [](TBitmap& b) { Contrast(b, -70); }},
    {"AdjustImage 20 -30 10", [](TQuenlix& q) { q.AdjustImage(20, -30, 10); },
     [](TBitmap& b) { AdjustImage(b, 20, -30, 10); }},
    {"AdjustImage 0 0 0", [](TQuenlix& q) { q.AdjustImage(0, 0, 0); }, [](TBitmap& b) { AdjustImage(b, 0, 0, 0); }},
    {"ToGray", [](TQuenlix& q) { q.ToGray(); }, [](TBitmap& b) { ToGray(b); }},
    {"Invert", [](TQuenlix& q) { q.Invert(); }, [](TBitmap& b) { Invert(b); }},
    {"FlipVertical", [](TQuenlix& q) { q.FlipVertical(); }, [](TBitmap& b) { FlipVertical(b); }},
    {"FlipHorizontal", [](TQuenlix& q) { q.FlipHorizontal(); }, [](TBitmap& b) { FlipHorizontal(b); }},
    {"RotateClockwise", [](TQuenlix& q) { q.RotateClockwise(); }, [](TBitmap& b) { RotateClockwise(b); }},
    {"RotateCounterClockwise", [](TQuenlix& q) { q.RotateCounterClockwise(); },
     [](TBitmap& b) { RotateCounterClockwise(b); }},
};

// Every operation on every kind of bitmap: the free function's result is the
// control's, byte for byte; a copy that shared the pixels keeps its own.
TEST(BitmapOperations, GiveTheControlsBytesInEveryFormat) {
    for (const TSource& source : Sources) {
        TBitmap original;
        MakeBitmap(source, original);
        TBitmap untouched;
        untouched.Assign(&original);
        untouched.MutableImage();  // pixels of its own, to compare with afterwards
        for (const TOperation& operation : Operations) {
            SCOPED_TRACE(std::string(operation.Name) + " on " + source.Name);
            TQuenlix control(nullptr);
            control.Picture()->SetGraphic(&original);
            operation.OnControl(control);

            TBitmap bitmap;
            bitmap.Assign(&original);
            operation.OnBitmap(bitmap);
            EXPECT_EQ(Difference(bitmap, *control.Picture()->Bitmap()), "");
            EXPECT_EQ(Difference(original, untouched), "");
        }
    }
}

// The operations change the pixels (so the comparison above is not of
// untouched copies): each but the empty adjustment, on a 24-bit bitmap.
TEST(BitmapOperations, ChangeThePixels) {
    TBitmap original;
    MakeBitmap(Sources[0], original);
    for (const TOperation& operation : Operations) {
        if (std::string(operation.Name) == "AdjustImage 0 0 0") continue;
        TBitmap bitmap;
        bitmap.Assign(&original);
        operation.OnBitmap(bitmap);
        EXPECT_NE(Difference(bitmap, original), "") << operation.Name;
    }
}

// As pixels written through the handle: no change event; a turn replaces the
// image and runs it once.
TEST(BitmapOperations, OnlyTheTurnsRunTheChangeEvent) {
    for (const TOperation& operation : Operations) {
        TBitmap bitmap;
        MakeBitmap(Sources[0], bitmap);
        int changes = 0;
        bitmap.OnChange = [&changes](TObject*) { ++changes; };
        operation.OnBitmap(bitmap);
        const bool turn = std::string(operation.Name).rfind("Rotate", 0) == 0;
        EXPECT_EQ(changes, turn ? 1 : 0) << operation.Name;
    }
}

// The histograms the control draws, drawn from the bitmap: the same pixels on
// the target canvas, in both modes, plain and cumulative; the counts add up
// to the picture's pixels.
TEST(BitmapOperations, HistogramsAreTheControls) {
    for (const TSource& source : Sources) {
        TBitmap original;
        MakeBitmap(source, original);
        TQuenlix control(nullptr);
        control.Picture()->SetGraphic(&original);
        for (const int32_t mode : {1, 2}) {
            for (const bool cumulative : {false, true}) {
                SCOPED_TRACE(std::string(source.Name) + ", mode " + std::to_string(mode) +
                             (cumulative ? ", cumulative" : ""));
                TBitmap drawnByControl, drawn;
                drawnByControl.SetSize(220, 110);
                drawn.SetSize(220, 110);
                control.DrawHistogram(mode, cumulative, drawnByControl.Canvas(), 5, 7, 200, 90);
                DrawHistogram(original, mode, cumulative, *drawn.Canvas(), 5, 7, 200, 90);
                EXPECT_EQ(Difference(drawn, drawnByControl), "");
            }
            const THistogram bins = Histogram(original, mode);
            int64_t counted = 0;
            for (const int32_t bin : bins) counted += bin;
            EXPECT_EQ(counted, int64_t{source.Width} * source.Height) << source.Name << ", mode " << mode;
        }
        EXPECT_EQ(Histogram(original, 3), THistogram{}) << source.Name;
    }
}

}  // namespace
