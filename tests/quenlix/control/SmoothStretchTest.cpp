// Smooth drawing: area averaging against the plain mean of the covered source
// pixels, bilinear enlarging against its formula, straight alpha weighted, and
// the control's Smooth property.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/SmoothStretch.h"

using namespace quenlix;

namespace {

std::shared_ptr<TBitmapImage> Pattern(int W, int H, bool Alpha) {
    auto image = std::make_shared<TBitmapImage>(W, H, pf32bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = image->ScanLine(y) + x * 4;
            p[0] = static_cast<uint8_t>(x * 53 + y * 7);
            p[1] = static_cast<uint8_t>(x * y * 11 + 3);
            p[2] = static_cast<uint8_t>(255 - y * 29 + x);
            p[3] = Alpha ? static_cast<uint8_t>((x * 97 + y * 31) % 256) : 0;
        }
    if (Alpha) image->SetAlphaFormat(afDefined);
    return image;
}

uint8_t Rounded(uint64_t N, uint64_t D) { return static_cast<uint8_t>((2 * N + D) / (2 * D)); }

// The weight of source index i in destination index d along one axis, written
// out plainly: the overlap of the two pixels when shrinking, the bilinear tent
// around the sample point when enlarging (both in integer units).
uint64_t Weight(int64_t S, int64_t D, int64_t d, int64_t i) {
    if (S == D) return d == i ? 1 : 0;
    if (D < S) {
        const int64_t overlap = std::min((d + 1) * S, (i + 1) * D) - std::max(d * S, i * D);
        return overlap > 0 ? static_cast<uint64_t>(overlap) : 0;
    }
    const int64_t sample = std::clamp<int64_t>((2 * d + 1) * S - D, 0, 2 * D * (S - 1));  // in 1/(2D)
    const int64_t distance = std::abs(sample - 2 * D * i);
    return distance < 2 * D ? static_cast<uint64_t>(2 * D - distance) : 0;
}

// Destination pixel (x, y) by the documented formula, summing over the whole source.
uint32_t ReferencePixel(const TBitmapImage& Source, int DW, int DH, int x, int y) {
    const bool alpha = Source.HasAlpha();
    uint64_t b = 0, g = 0, r = 0, a = 0, total = 0;
    for (int sy = 0; sy < Source.Height(); ++sy)
        for (int sx = 0; sx < Source.Width(); ++sx) {
            const uint64_t w = Weight(Source.Width(), DW, x, sx) * Weight(Source.Height(), DH, y, sy);
            if (w == 0) continue;
            const uint8_t* p = Source.ScanLine(sy) + sx * 4;
            const uint64_t wa = w * (alpha ? p[3] : 255);
            b += wa * p[0];
            g += wa * p[1];
            r += wa * p[2];
            a += wa;
            total += w;
        }
    if (a == 0) return 0;
    const uint32_t out = Rounded(b, a) | (Rounded(g, a) << 8) | (Rounded(r, a) << 16);
    return alpha ? out | (static_cast<uint32_t>(Rounded(a, total)) << 24) : out;
}

uint32_t PixelAt(const TBitmapImage& Image, int x, int y) {
    const uint8_t* p = Image.ScanLine(y) + x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (Image.HasAlpha() ? static_cast<uint32_t>(p[3]) << 24 : 0u);
}

struct TStretchCase {
    int SW, SH, DW, DH;
    bool Alpha;
};

class SmoothStretchFormula : public ::testing::TestWithParam<TStretchCase> {};

TEST_P(SmoothStretchFormula, GivesTheFormulasBytes) {
    const TStretchCase c = GetParam();
    const auto source = Pattern(c.SW, c.SH, c.Alpha);
    const auto whole = SmoothStretch(*source, c.DW, c.DH, {0, 0, c.DW, c.DH});
    ASSERT_EQ(whole->Width(), c.DW);
    ASSERT_EQ(whole->Height(), c.DH);
    EXPECT_EQ(whole->HasAlpha(), c.Alpha);
    for (int y = 0; y < c.DH; ++y)
        for (int x = 0; x < c.DW; ++x)
            ASSERT_EQ(PixelAt(*whole, x, y), ReferencePixel(*source, c.DW, c.DH, x, y)) << x << "," << y;
    // A part is the same pixels as the whole.
    const TRect part{c.DW / 3, c.DH / 2, c.DW, c.DH};
    const auto piece = SmoothStretch(*source, c.DW, c.DH, part);
    for (int y = 0; y < piece->Height(); ++y)
        for (int x = 0; x < piece->Width(); ++x)
            ASSERT_EQ(PixelAt(*piece, x, y), PixelAt(*whole, x + part.Left, y + part.Top)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmoothStretchFormula,
                         ::testing::Values(TStretchCase{12, 9, 4, 3, false},   // whole blocks
                                           TStretchCase{13, 11, 5, 4, false},  // fractional cover
                                           TStretchCase{13, 11, 5, 4, true},
                                           TStretchCase{5, 4, 17, 9, false},   // bilinear both ways
                                           TStretchCase{5, 4, 17, 9, true},
                                           TStretchCase{16, 3, 5, 10, true},   // smaller across, larger down
                                           TStretchCase{1, 1, 6, 4, false},    // one pixel
                                           TStretchCase{7, 6, 7, 2, false}));  // same width

// Whole blocks, against the plain mean of each block (rounded half up).
TEST(SmoothStretch, WholeBlocksAreTheMeanOfTheirPixels) {
    const auto source = Pattern(12, 9, false);
    const auto out = SmoothStretch(*source, 4, 3, {0, 0, 4, 3});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int sy = 0; sy < 3; ++sy)
                    for (int sx = 0; sx < 3; ++sx) sum += source->ScanLine(y * 3 + sy)[(x * 3 + sx) * 4 + channel];
                ASSERT_EQ(out->ScanLine(y)[x * 4 + channel], (2 * sum + 9) / 18) << x << "," << y << " " << channel;
            }
}

TEST(SmoothStretch, TransparentPixelsLendNoColour) {
    // Opaque blue beside fully transparent red: averaged, the colour stays blue.
    auto source = std::make_shared<TBitmapImage>(4, 2, pf32bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = source->ScanLine(y) + x * 4;
            p[0] = x % 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x % 2 ? 0 : 255;
            p[3] = x % 2 ? 255 : 0;
        }
    source->SetAlphaFormat(afDefined);
    for (TPoint size : {TPoint{2, 1}, TPoint{9, 5}}) {
        const auto out = SmoothStretch(*source, size.X, size.Y, {0, 0, size.X, size.Y});
        for (int y = 0; y < size.Y; ++y)
            for (int x = 0; x < size.X; ++x) {
                const uint32_t p = PixelAt(*out, x, y);
                if ((p >> 24) != 0) {
                    EXPECT_EQ(p & 0xFFFFFF, 0x0000FFu) << x << "," << y;
                }
            }
        if (size.X == 2) {
            EXPECT_EQ(PixelAt(*out, 0, 0), 0x800000FFu);  // half covered: alpha 128
        }
    }
}

// The control with Smooth draws the smoothed picture, blended over the parent.
TEST(SmoothStretch, TheControlDrawsSmoothedOnlyWhenAsked) {
    const auto picture = Pattern(40, 30, false);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        TWinControl parent(nullptr);
        parent.SetBounds(0, 0, 27, 19);
        TQuenlix quenlix(nullptr);  // destroyed before its parent
        TQuenlix* control = &quenlix;
        control->SetParent(&parent);
        control->SetBounds(0, 0, 27, 19);
        control->SetScaleStyle(ssStretchXY);
        TBitmap bitmap;
        bitmap.SetImage(picture);
        control->Picture()->SetGraphic(&bitmap);
        control->SetSmooth(smooth);
        parent.ProcessPaints();
        const auto expected = SmoothStretch(*picture, 27, 19, {0, 0, 27, 19});
        int differ = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 27; ++x)
                differ += (parent.Surface()->GetRGB(x, y) != (PixelAt(*expected, x, y) & 0xFFFFFF));
        if (smooth) EXPECT_EQ(differ, 0);
        else EXPECT_GT(differ, 0);
    }
}

// A control whose host makes the smoothed drawings elsewhere: the paint asks
// the deferral instead of resampling and draws the picture unsmoothed, or after
// a resize its previous drawing stretched, until the drawing is kept.
TEST(SmoothStretch, ADeferredDrawingIsPaintedMeanwhileAndShownOnceKept) {
    const auto picture = Pattern(40, 30, false);
    // The surface of a 27 x 19 parent filled by a control showing Image stretched.
    auto painted = [](std::shared_ptr<TBitmapImage> Image, int W, int H, bool Smooth) {
        TWinControl parent(nullptr);
        parent.SetBounds(0, 0, W, H);
        TQuenlix control(nullptr);
        control.SetParent(&parent);
        control.SetBounds(0, 0, W, H);
        control.SetScaleStyle(ssStretchXY);
        TBitmap bitmap;
        bitmap.SetImage(std::move(Image));
        control.Picture()->SetGraphic(&bitmap);
        control.SetSmooth(Smooth);
        parent.ProcessPaints();
        std::vector<uint32_t> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) out.push_back(parent.Surface()->GetRGB(x, y));
        return out;
    };
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 27, 19);
    TQuenlix control(nullptr);
    control.SetParent(&parent);
    control.SetBounds(0, 0, 27, 19);
    control.SetScaleStyle(ssStretchXY);
    TBitmap bitmap;
    bitmap.SetImage(picture);
    control.Picture()->SetGraphic(&bitmap);
    control.SetSmooth(true);
    std::vector<TRect> asked;
    bool defer = true;
    control.SetSmoothingDeferral([&](const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible) {
        EXPECT_EQ(Bitmap.Image(), control.Picture()->Bitmap()->Image());
        EXPECT_EQ(Visible, (TRect{0, 0, control.Width(), control.Height()}));
        asked.push_back(Rect);
        return defer;
    });
    auto shown = [&](int W, int H) {
        std::vector<uint32_t> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) out.push_back(parent.Surface()->GetRGB(x, y));
        return out;
    };
    // The expectations first: they resample on this thread.
    const std::shared_ptr<TBitmapImage> drawing = SmoothStretch(*picture, 27, 19, {0, 0, 27, 19});
    const auto unsmoothed = painted(picture, 27, 19, false), smoothed = painted(picture, 27, 19, true);
    const auto stretched = painted(drawing, 20, 15, false), resmoothed = painted(picture, 20, 15, true);
    const uint64_t runs = SmoothStretchRunsOnThisThread();

    parent.ProcessPaints();
    EXPECT_EQ(shown(27, 19), unsmoothed);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (TRect{0, 0, 27, 19}));

    // The host hands the drawing over.
    control.KeepSmoothed(picture.get(), {0, 0, 27, 19}, {0, 0, 27, 19}, drawing);
    control.Invalidate();
    parent.ProcessPaints();
    EXPECT_EQ(shown(27, 19), smoothed);
    EXPECT_EQ(asked.size(), 1u);

    // Resized: the kept drawing stretched to the new place meanwhile.
    parent.SetBounds(0, 0, 20, 15);
    control.SetBounds(0, 0, 20, 15);
    parent.ProcessPaints();
    EXPECT_EQ(shown(20, 15), stretched);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], (TRect{0, 0, 20, 15}));
    EXPECT_EQ(SmoothStretchRunsOnThisThread(), runs) << "nothing resampled in the paints";

    // A deferral that declines: the paint resamples as without one.
    defer = false;
    control.Invalidate();
    parent.ProcessPaints();
    EXPECT_EQ(shown(20, 15), resmoothed);
    EXPECT_EQ(SmoothStretchRunsOnThisThread(), runs + 1);
}

}  // namespace
