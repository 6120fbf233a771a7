// TQuenlix histogram drawing.
#include <algorithm>
#include <mutex>

#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/pixelops/HistogramGeometry.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/control/Quenlix.h"

namespace quenlix {

void TQuenlix::DrawHistogram(int32_t Mode, bool Cumulative, TCanvas* TargetCanvas, int32_t BoxLeft, int32_t BoxTop,
                             int32_t BoxWidth, int32_t BoxHeight) {
    const THistogramGeometry geometry(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    // Reading only: nothing is written back.
    THistogramCounter::TBins bins{};
    std::mutex merge;
    RunRowPass(TPixelAccess::Read, [&](const TPixelView& View) {
        const THistogramCounter::TBins counted = THistogramCounter::Count(View, Mode);
        const std::lock_guard<std::mutex> lock(merge);
        for (size_t i = 0; i < bins.size(); ++i) bins[i] += counted[i];
    });

    TargetCanvas->Brush()->SetColor(clBtnFace);
    const int32_t peak = std::max(0, *std::max_element(bins.begin(), bins.end()));
    TargetCanvas->Rectangle(geometry.Frame());
    if (Cumulative) {
        for (size_t i = 1; i < bins.size(); ++i) bins[i] += bins[i - 1];
        TargetCanvas->Brush()->SetColor(clLime);
        const int64_t total = static_cast<int64_t>(FBitsWidth) * FBitsHeight;
        const auto curve = geometry.Curve(bins, total);
        TargetCanvas->Polygon(curve.data(), curve.size());
    } else if (peak > 0) {  // with no counted pixel there is nothing to scale by, and no line
        for (int32_t i = 0; i < 256; ++i) {
            TargetCanvas->MoveTo(geometry.Column(i), geometry.Base());
            TargetCanvas->LineTo(geometry.Column(i), geometry.Top(bins[static_cast<size_t>(i)], peak));
        }
    }
}

}  // namespace quenlix
