#include "quenlix/control/SmoothedDrawing.h"

#include <utility>

#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/SmoothStretch.h"

namespace quenlix {

namespace {
const TBitmap* BitmapWithPixels(const TGraphic* Graphic) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(Graphic);
    return bitmap != nullptr && bitmap->Image() != nullptr ? bitmap : nullptr;
}

TPreparedSmoothing Smoothed(const TBitmapImage& Source, const TRect& Rect, const TRect& Visible) {
    TPreparedSmoothing out{&Source, Rect, Visible, nullptr};
    const TRect shown = Rect.Intersect(Visible);
    if (shown.IsEmpty()) return out;
    out.Pixels = SmoothStretch(Source, Rect.Width(), Rect.Height(), shown.Offset(-Rect.Left, -Rect.Top));
    return out;
}
}  // namespace

bool PaintSmooths(const TGraphic* Graphic, const TRect& Rect) {
    const TBitmap* bitmap = BitmapWithPixels(Graphic);
    if (bitmap == nullptr) return false;
    const int32_t w = Rect.Width(), h = Rect.Height();
    return w > 0 && h > 0 && (w != bitmap->Image()->Width() || h != bitmap->Image()->Height());
}

TPreparedSmoothing PrepareSmoothing(const TBitmapImage& Source, const TRect& Rect, const TRect& Visible) {
    return Smoothed(Source, Rect, Visible);
}

TPreparedSmoothing PrepareSmoothing(const TGraphic* Graphic, const TPictureLayout& Layout) {
    if (!Layout.Smooth || Layout.Transparent || Graphic == nullptr) return {};
    const TRect rect = PictureRect(Layout, Graphic->Width(), Graphic->Height());
    if (!PaintSmooths(Graphic, rect)) return {};
    // Zoomed, the paint keeps a smoothed drawing only for a smaller picture
    // that fits whole (else it draws the seen part itself).
    const bool smaller = rect.Width() < Graphic->Width() || rect.Height() < Graphic->Height();
    if (Layout.Zoom > 0 && (!smaller || rect.Intersect(ClientArea(Layout)) != rect)) return {};
    return Smoothed(*BitmapWithPixels(Graphic)->Image(), rect, ClientArea(Layout));
}

bool TSmoothedDrawing::Draw(TCanvas& Canvas, const TRect& Rect, const TRect& Visible, TGraphic* Graphic) {
    if (!PaintSmooths(Graphic, Rect)) return false;
    const TBitmap& bitmap = *BitmapWithPixels(Graphic);
    const bool samePixels = FKept.Source == bitmap.Image() && FStamp == bitmap.PixelsStamp();
    const bool fits = samePixels && FKept.Rect == Rect && FKept.Visible == Visible;
    if (!fits) {
        // Made elsewhere when the deferral takes it: meanwhile the drawing of
        // these pixels at the previous place, when it holds the whole picture,
        // stretched to the new one (a resize); else the picture unsmoothed.
        const bool deferred = FDeferral && FDeferral(bitmap, Rect, Visible);
        if (deferred && samePixels && FKept.Pixels && FKept.Rect.Intersect(FKept.Visible) == FKept.Rect) {
            Canvas.StretchDraw(Rect, &FDrawn);
            return true;
        }
        // Let the old drawing go first: both at once may not fit in memory.
        FKept = {};
        FDrawn.SetImage(nullptr);
        if (deferred) return false;
        Keep(bitmap, Smoothed(*bitmap.Image(), Rect, Visible));
    }
    if (FKept.Pixels) {
        const TRect shown = Rect.Intersect(Visible);
        Canvas.Draw(shown.Left, shown.Top, &FDrawn);
    }
    return true;
}

bool TSmoothedDrawing::Keep(const TBitmap& Bitmap, TPreparedSmoothing Prepared) {
    if (Prepared.Source == nullptr || Prepared.Source != Bitmap.Image()) return false;
    FKept = std::move(Prepared);
    FStamp = Bitmap.PixelsStamp();
    FDrawn.SetImage(FKept.Pixels);
    return true;
}

}  // namespace quenlix
