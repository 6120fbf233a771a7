#pragma once
// TZoomedDrawing: how a control draws its picture at a zoom above 0, only
// where it is seen (the part of the zoomed place inside the client area), so
// a paint costs what the control's size costs, not the picture's.
//
// At zoom 1 the seen part is a copy of the picture's pixels; above 1 (and
// below 1 with Smooth off) each control pixel picks the picture pixel under
// its centre, as StretchImage does, so above 1 a picture pixel is a crisp
// block. Below 1 with Smooth on, the seen part is area-averaged to the exact
// scale (SmoothStretch) from the finest level of the picture's TZoomPyramid
// that is still at least as large as the zoomed picture, a copy of it when it
// has the zoomed size. A level not made yet is made by the paint, or, when a
// host builds levels elsewhere (SetBuilder, the Qt views: on a worker
// thread), the paint draws meanwhile the level made nearest to it (or the
// picture) picked to the place, never nothing, and the host invalidates the
// control once the level is made. A zoom where the whole zoomed picture fits
// in the client area is drawn as at zoom 0 (the kept smoothed drawing), not
// here: no level is made for it.
//
// A finish (SetFinish: the Qt views' colour previews) runs on every part
// drawn from the image it was set for, before it goes on the canvas. It works
// pixel by pixel, so a part may be finished a strip at a time.
//
// A resampled or finished part is kept: the next paint of the same drawing
// (a pan) copies what the two parts share and makes only the strips that
// came into view, so panning costs what the newly seen strips cost. A part
// that shares nothing with the kept one (a new zoom, a jump) is resampled by
// a job the host takes too, when it takes it: the paint picks the level's
// pixels meanwhile, so a zoom animation never resamples the whole view on the
// host's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/control/ZoomPyramid.h"

namespace quenlix {

class TCanvas;
class TGraphic;

// Takes a job that makes pyramid levels, to run it elsewhere: true when it
// will (and invalidate the control when it is done), false to let the paint run it.
using TLevelBuilder = std::function<bool(std::function<void()> Job)>;
// Runs on a drawn part before it is shown.
using TDrawingFinish = std::function<void(TBitmapImage& Drawing)>;

// The part Shown (control coordinates) of Source picked into Rect: each pixel
// the source pixel StretchImage would pick, the source's own bytes (24 or 32
// bits per pixel, its alpha mark kept).
std::unique_ptr<TBitmapImage> PickedPart(const TBitmapImage& Source, const TRect& Rect, const TRect& Shown);

class TZoomedDrawing {
public:
    // Draws Graphic zoomed into Rect, only where Rect meets Visible.
    void Draw(TCanvas& Canvas, const TRect& Rect, const TRect& Visible, TGraphic* Graphic, bool Smooth);
    // Who runs the pyramid's jobs (nothing: the paint does).
    void SetBuilder(TLevelBuilder Builder) { FBuilder = std::move(Builder); }
    // The finish for the drawings of the image For (compared, never read).
    void SetFinish(TDrawingFinish Finish, const TBitmapImage* For);
    // Lets the pyramid go (the control is back at zoom 0).
    void Clear();
    // The pyramid's bytes.
    size_t PyramidBytes() const { return FPyramid.Bytes(); }

private:
    // Which drawing a kept part belongs to.
    struct TPartKey {
        const TBitmapImage* Picture = nullptr;  // compared, never read
        uint64_t Stamp = 0;                     // the picture's pixels stamp
        const TBitmapImage* From = nullptr;     // the level or picture resampled
        int32_t Width = 0, Height = 0;          // the zoomed picture's size
        bool Picked = false;
        uint64_t Finish = 0;                    // FFinishGeneration, 0 for none
        bool operator==(const TPartKey&) const = default;
    };
    using TMake = std::function<std::unique_ptr<TBitmapImage>(const TRect& Part)>;
    // A part resampled by a job elsewhere, handed over under the lock.
    struct TPreparedPart {
        std::mutex Lock;
        TPartKey Key;
        TRect Part;
        std::shared_ptr<TBitmapImage> Pixels;  // not finished
        bool Done = false;
    };
    // Whether the kept part serves Part of Key's drawing (a pan).
    bool Reusable(const TPartKey& Key, const TRect& Part) const;
    // Keeps the part a job made for Key when it is done; false otherwise.
    bool AdoptPrepared(const TPartKey& Key);
    // Asks the builder to resample Part of Key's drawing from Level (nullptr:
    // Bitmap's pixels); true when it is asked for or being made.
    bool Prepare(const TPartKey& Key, const TRect& Part, const std::shared_ptr<TBitmapImage>& Level,
                 const TBitmap& Bitmap);
    // The part Part (zoomed picture coordinates) of the drawing Key names:
    // Make (then the finish, when Key has one) on what the kept part lacks.
    std::shared_ptr<TBitmapImage> PartOf(const TPartKey& Key, const TRect& Part, const TMake& Make);
    // Draws Source picked into Rect where it meets Shown, finished when Finish.
    void DrawPicked(TCanvas& Canvas, const TRect& Rect, const TRect& Shown, const std::shared_ptr<TBitmapImage>& Source,
                    TGraphic* Graphic, bool Finish);
    // Draws Part at Shown's top-left.
    void DrawPart(TCanvas& Canvas, const TRect& Shown, std::shared_ptr<TBitmapImage> Part);

    TZoomPyramid FPyramid;
    TLevelBuilder FBuilder;
    TDrawingFinish FFinish;
    const TBitmapImage* FFinishFor = nullptr;
    uint64_t FFinishGeneration = 0;
    TPartKey FKeptKey;
    TRect FKeptPart;
    std::shared_ptr<TBitmapImage> FKept;   // the last part drawn
    std::shared_ptr<TBitmapImage> FSpare;  // the one before, reused when it has the size
    std::shared_ptr<TPreparedPart> FPrepared;  // the part last asked of the builder
    uint64_t FAskedGeneration = 0;  // the pyramid's generation and level last handed to the builder
    int32_t FAskedLevel = 0;
};

}  // namespace quenlix
