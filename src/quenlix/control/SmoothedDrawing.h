#pragma once
// TSmoothedDrawing: the smoothed picture a control paints, kept between paints.
//
// Resampling costs time in proportion to the picture, and a control paints
// often (an expose, an invalidated corner) while its picture and where it goes
// stay the same. So the drawing is kept for one state of one bitmap (its image
// and pixels stamp), one destination rectangle and one client area, and made
// again when any of them changes. It can also be made ahead, on another thread,
// for a picture about to be shown (PrepareSmoothing), and handed over without
// a copy (Keep): a widget loading a photo in the background prepares the
// drawing beside the decode, so its first paint only copies pixels.
// PrepareSmoothing is exported for the Qt integration (libquenlix-widgets),
// not part of the documented interface.
#include <cstdint>
#include <functional>
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

class TCanvas;
class TGraphic;
struct TPictureLayout;

// A smoothed drawing made for one place: the part of Rect inside Visible of the
// image Source resampled into Rect.
struct TPreparedSmoothing {
    const TBitmapImage* Source = nullptr;  // compared, never read
    TRect Rect;
    TRect Visible;
    std::shared_ptr<TBitmapImage> Pixels;  // nullptr: nothing prepared
};

// Whether a control's paint smooths Graphic drawn into Rect: a bitmap with
// pixels drawn at another size (at its own size, picking pixels is exact).
bool PaintSmooths(const TGraphic* Graphic, const TRect& Rect);

// What the control's paint would smooth for Graphic laid out by Layout, made
// now on the calling thread; nothing prepared when the paint would not smooth
// (Smooth off, the transparent key colour, not a bitmap, drawn at its size)
// or, zoomed, would draw the seen part itself (zoom 1 and above, a zoomed
// picture larger than the control).
QUENLIX_EXPORT TPreparedSmoothing PrepareSmoothing(const TGraphic* Graphic, const TPictureLayout& Layout);
// The drawing of Source into Rect, the part inside Visible, made now on the
// calling thread (what a paint that found no fitting drawing asked for).
QUENLIX_EXPORT TPreparedSmoothing PrepareSmoothing(const TBitmapImage& Source, const TRect& Rect,
                                                   const TRect& Visible);

// Asked by a paint that holds no fitting drawing, before it resamples: true
// when the host makes the drawing elsewhere (another thread) and hands it over
// with Keep later; the paint then draws the kept drawing of the same pixels
// stretched to the new place when it holds the whole picture (a resize), else
// the picture unsmoothed.
using TSmoothingDeferral = std::function<bool(const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible)>;

class TSmoothedDrawing {
public:
    // Draws Graphic into Rect of Canvas smoothed, only where Rect meets Visible,
    // from the kept drawing when it still fits (else made and kept, unless the
    // deferral takes it); false, nothing drawn, when the paint does not smooth
    // it (PaintSmooths) or the drawing was deferred.
    bool Draw(TCanvas& Canvas, const TRect& Rect, const TRect& Visible, TGraphic* Graphic);
    // Keeps Prepared for Bitmap's pixels as they are now, when Bitmap holds the
    // image it was made from; false (nothing kept) otherwise.
    bool Keep(const TBitmap& Bitmap, TPreparedSmoothing Prepared);
    // Whether a drawing is kept.
    bool Holds() const { return FKept.Pixels != nullptr; }
    // Who may make the drawings instead of the paint (nothing: the paint does).
    void SetDeferral(TSmoothingDeferral Deferral) { FDeferral = std::move(Deferral); }

private:
    TPreparedSmoothing FKept;
    uint64_t FStamp = 0;   // the bitmap's pixels stamp it was made for
    TBitmap FDrawn;        // FKept.Pixels, shared, as a graphic to draw
    TSmoothingDeferral FDeferral;
};

}  // namespace quenlix
