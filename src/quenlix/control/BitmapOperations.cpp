// The pixel operations on a bitmap: the passes over the pixels as the control's
// buffer holds them (BitmapPass.h). TQuenlix's operations call these on its
// picture's bitmap.
#include "quenlix/control/BitmapOperations.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "quenlix/control/BitmapPass.h"
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/FlipPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/pixelops/HistogramGeometry.h"
#include "quenlix/pixelops/InvertPass.h"
#include "quenlix/pixelops/RotatePass.h"
#include "quenlix/pixelops/SaturationPass.h"
#include "quenlix/pixelops/StripPass.h"

namespace quenlix {

namespace {

void Rotate(TBitmap& Bitmap, TRotation Turn) {
    // Straight from image to turned image, without the buffer: the turn needs
    // a new image anyway. The result is what the buffer's round trip would
    // give: indexed pictures become 24-bit (as the buffer makes them), other
    // depths keep theirs.
    const TBitmapImage* image = Bitmap.Image();
    if (image == nullptr) return;
    std::unique_ptr<TBitmapImage> turned;
    if (TRotatePass::Supports(*image)) {
        turned = TRotatePass::Turned(*image, Turn);
    } else {
        TBitmap wide;
        wide.Assign(&Bitmap);
        wide.SetPixelFormat(pf24bit);
        turned = TRotatePass::Turned(*wide.Image(), Turn);
    }
    Bitmap.SetImage(std::move(turned));
}

}  // namespace

void Brightness(TBitmap& Bitmap, int32_t Value) {
    if (Value == 0) return;
    const TBrightnessPass pass(Value);
    TBitmapPass::Write(Bitmap, [&pass](const TPixelView& View) { pass.Apply(View); });
}

void Saturation(TBitmap& Bitmap, int32_t Value) {
    if (Value == 0) return;
    const TSaturationPass pass(Value);
    TBitmapPass::Write(Bitmap, [&pass](const TPixelView& View) { pass.Apply(View); });
}

void Contrast(TBitmap& Bitmap, int32_t Value) {
    if (Value == 0) return;
    const TContrastPass pass(Value);
    TBitmapPass::Write(Bitmap, [&pass](const TPixelView& View) { pass.Apply(View); });
}

void AdjustImage(TBitmap& Bitmap, int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue) {
    // Each pass does nothing for the value 0, as its Apply function does.
    const TSaturationPass saturation(SaturationValue);
    const TContrastPass contrast(ContrastValue);
    const TBrightnessPass brightness(BrightnessValue);
    TBitmapPass::Write(Bitmap, [&](const TPixelView& View) {
        saturation.Apply(View);
        contrast.Apply(View);
        brightness.Apply(View);
    });
}

void ToGray(TBitmap& Bitmap) {
    TBitmapPass::Write(Bitmap, [](const TPixelView& View) { TGrayPass::Apply(View); });
}

void Invert(TBitmap& Bitmap) {
    TBitmapPass::Write(Bitmap, [](const TPixelView& View) { TInvertPass::Apply(View); });
}

void FlipVertical(TBitmap& Bitmap) {
    // Not row by row: rows top and bottom are exchanged in pairs.
    if (TStripPass::Supports(Bitmap.Image())) TStripPass::FlipVertical(*Bitmap.MutableImage());
    else TBitmapPass::Write(Bitmap, [](const TPixelView& View) { TFlipPass::Vertical(View); });
}

void FlipHorizontal(TBitmap& Bitmap) {
    TBitmapPass::Write(Bitmap, [](const TPixelView& View) { TFlipPass::Horizontal(View); });
    // The buffer carries colours only; alpha, kept in place by the write-back, is
    // mirrored after them.
    if (Bitmap.AlphaFormat() == afDefined) {
        TBitmapImage* image = Bitmap.MutableImage();
        for (int32_t y = 0; y < image->Height(); ++y) {
            uint8_t* row = image->ScanLine(y);
            for (int32_t l = 0, r = image->Width() - 1; l < r; ++l, --r) std::swap(row[4 * l + 3], row[4 * r + 3]);
        }
    }
}

void RotateClockwise(TBitmap& Bitmap) { Rotate(Bitmap, TRotation::Clockwise); }

void RotateCounterClockwise(TBitmap& Bitmap) { Rotate(Bitmap, TRotation::CounterClockwise); }

THistogram Histogram(const TBitmap& Bitmap, int32_t Mode) {
    THistogram bins{};
    std::mutex merge;
    TBitmapPass::Read(Bitmap, [&](const TPixelView& View) {
        const THistogramCounter::TBins counted = THistogramCounter::Count(View, Mode);
        const std::lock_guard<std::mutex> lock(merge);
        for (size_t i = 0; i < bins.size(); ++i) bins[i] += counted[i];
    });
    return bins;
}

void DrawHistogram(const TBitmap& Bitmap, int32_t Mode, bool Cumulative, TCanvas& TargetCanvas, int32_t BoxLeft,
                   int32_t BoxTop, int32_t BoxWidth, int32_t BoxHeight) {
    const THistogramGeometry geometry(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    THistogram bins = Histogram(Bitmap, Mode);

    TargetCanvas.Brush()->SetColor(clBtnFace);
    const int32_t peak = std::max(0, *std::max_element(bins.begin(), bins.end()));
    TargetCanvas.Rectangle(geometry.Frame());
    if (Cumulative) {
        for (size_t i = 1; i < bins.size(); ++i) bins[i] += bins[i - 1];
        TargetCanvas.Brush()->SetColor(clLime);
        const int64_t total = static_cast<int64_t>(Bitmap.Width()) * Bitmap.Height();
        const auto curve = geometry.Curve(bins, total);
        TargetCanvas.Polygon(curve.data(), curve.size());
    } else if (peak > 0) {  // with no counted pixel there is nothing to scale by, and no line
        for (int32_t i = 0; i < 256; ++i) {
            TargetCanvas.MoveTo(geometry.Column(i), geometry.Base());
            TargetCanvas.LineTo(geometry.Column(i), geometry.Top(bins[static_cast<size_t>(i)], peak));
        }
    }
}

}  // namespace quenlix
