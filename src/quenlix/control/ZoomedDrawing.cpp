/*
 * Draws the visible part of a zoomed picture, either by picking single source pixels or by
 * resampling from a pyramid level. Draw chooses the route; resampled and finished parts go through
 * PartOf, which keeps the last one so that a pan makes only the new strips. When a builder is set,
 * missing levels and wholly new parts are offered to it as jobs, and picked pixels are shown until
 * a later paint finds the result. Jobs write only to stores and slots guarded by a lock; the other
 * members have no lock and belong to the thread that paints.
 */
#include "quenlix/control/ZoomedDrawing.h"

#include <cstring>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/control/SmoothStretch.h"

namespace quenlix {

namespace {
const TBitmap* BitmapWithPixels(const TGraphic* Graphic) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(Graphic);
    return bitmap != nullptr && bitmap->Image() != nullptr ? bitmap : nullptr;
}

// The source index StretchImage picks for destination index D of Dest, from Source.
int32_t Picked(int64_t D, int64_t Dest, int64_t Source) { return static_cast<int32_t>((2 * D + 1) * Source / (2 * Dest)); }
}  // namespace

// Shown must be non-empty and lie inside Rect, or the picked indexes would leave the source.
std::unique_ptr<TBitmapImage> PickedPart(const TBitmapImage& Source, const TRect& Rect, const TRect& Shown) {
    auto out = std::make_unique<TBitmapImage>(Shown.Width(), Shown.Height(), Source.Format());
    out->SetAlphaFormat(Source.AlphaFormat());
    const size_t bytes = static_cast<size_t>(Source.BitsPerPixel() / 8);
    // The columns are the same for every row, so they are worked out once. A source 8 wide picked
    // into 4 gives columns 1, 3, 5, 7; one 2 wide picked into 4 gives 0, 0, 1, 1.
    std::vector<int32_t> columns(static_cast<size_t>(Shown.Width()));
    for (int32_t i = 0; i < Shown.Width(); ++i)
        columns[static_cast<size_t>(i)] = Picked(Shown.Left + i - Rect.Left, Rect.Width(), Source.Width());
    // At equal widths the pick gives back the same index, so a row is one run of neighbouring
    // pixels and can be copied at once, even if the heights differ.
    const bool copy = Rect.Width() == Source.Width();
    for (int32_t y = 0; y < Shown.Height(); ++y) {
        const uint8_t* from = Source.ScanLine(Picked(Shown.Top + y - Rect.Top, Rect.Height(), Source.Height()));
        uint8_t* to = out->ScanLine(y);
        if (copy) {
            std::memcpy(to, from + static_cast<size_t>(columns[0]) * bytes, columns.size() * bytes);
            continue;
        }
        for (size_t i = 0; i < columns.size(); ++i)
            std::memcpy(to + i * bytes, from + static_cast<size_t>(columns[i]) * bytes, bytes);
    }
    return out;
}

void TZoomedDrawing::SetFinish(TDrawingFinish Finish, const TBitmapImage* For) {
    FFinish = std::move(Finish);
    FFinishFor = FFinish ? For : nullptr;
    // The number is part of the key of a finished part, so parts made with an earlier finish no
    // longer match. It is at least 1 from here on, which leaves 0 to mean no finish.
    ++FFinishGeneration;
}

void TZoomedDrawing::Clear() {
    FPyramid.Clear();
    FPrepared.reset();
    FKept.reset();
    FSpare.reset();
    FKeptKey = {};
}

std::shared_ptr<TBitmapImage> TZoomedDrawing::PartOf(const TPartKey& Key, const TRect& Part, const TMake& Make) {
    // The finish runs on new pixels only; those taken from the kept part have already had it and
    // must not get it twice.
    const auto made = [&](const TRect& Strip) {
        std::unique_ptr<TBitmapImage> image = Make(Strip);
        if (Key.Finish != 0) FFinish(*image);
        return image;
    };
    const TRect shared = FKept && FKeptKey == Key ? FKeptPart.Intersect(Part) : TRect{};
    if (shared.IsEmpty()) {
        // Moving FKept out first leaves it empty if Make throws, so no old pixels can be taken for
        // the new drawing.
        FSpare = std::move(FKept);
        FKept = made(Part);
    } else {
        // The kept part's pixels where the two meet, the strips around them made.
        std::shared_ptr<TBitmapImage> next = std::move(FSpare);
        const TBitmapImage& kept = *FKept;
        // A reused buffer needs no clearing: the shared area and the strips together cover all of
        // Part.
        if (!next || next->Width() != Part.Width() || next->Height() != Part.Height() || next->Format() != kept.Format())
            next = std::make_shared<TBitmapImage>(Part.Width(), Part.Height(), kept.Format());
        next->SetAlphaFormat(kept.AlphaFormat());
        const size_t bytes = static_cast<size_t>(kept.BitsPerPixel() / 8);
        const auto put = [&](const TBitmapImage& From, const TRect& FromPart, const TRect& Area) {
            for (int32_t y = Area.Top; y < Area.Bottom; ++y)
                std::memcpy(next->ScanLine(y - Part.Top) + static_cast<size_t>(Area.Left - Part.Left) * bytes,
                            From.ScanLine(y - FromPart.Top) + static_cast<size_t>(Area.Left - FromPart.Left) * bytes,
                            static_cast<size_t>(Area.Width()) * bytes);
        };
        put(kept, FKeptPart, shared);
        // The top and bottom strips take the full width and the side strips only the shared rows,
        // so none overlap. With {0, 0, 100, 100} kept and {30, 20, 130, 120} wanted, the shared
        // area is {30, 20, 100, 100}; only the bottom strip {30, 100, 130, 120} and the right
        // strip {100, 20, 130, 100} are made.
        const TRect strips[4] = {{Part.Left, Part.Top, Part.Right, shared.Top},
                                 {Part.Left, shared.Bottom, Part.Right, Part.Bottom},
                                 {Part.Left, shared.Top, shared.Left, shared.Bottom},
                                 {shared.Right, shared.Top, Part.Right, shared.Bottom}};
        for (const TRect& strip : strips)
            if (!strip.IsEmpty()) put(*made(strip), strip, strip);
        // The two buffers trade places, so a pan at a constant size and format needs no new
        // full-size buffer.
        FSpare = std::move(FKept);
        FKept = std::move(next);
    }
    FKeptKey = Key;
    FKeptPart = Part;
    return FKept;
}

void TZoomedDrawing::Draw(TCanvas& Canvas, const TRect& Rect, const TRect& Visible, TGraphic* Graphic, bool Smooth) {
    const TRect shown = Rect.Intersect(Visible);
    if (shown.IsEmpty()) return;
    const TBitmap* bitmap = BitmapWithPixels(Graphic);
    if (bitmap == nullptr) {
        Canvas.StretchDraw(Rect, Graphic);
        return;
    }
    const TBitmapImage& picture = *bitmap->Image();
    const int bits = picture.BitsPerPixel();
    const bool finish = FFinish && FFinishFor == &picture && (bits == 24 || bits == 32);
    const bool smaller = Rect.Width() < picture.Width() || Rect.Height() < picture.Height();
    if (!Smooth || !smaller) {
        DrawPicked(Canvas, Rect, shown, nullptr, Graphic, finish);
        return;
    }

    FPyramid.Follow(*bitmap);
    const int32_t level = FPyramid.LevelFor(Rect.Width(), Rect.Height());
    std::shared_ptr<TBitmapImage> source = FPyramid.Level(level);  // nullptr: the picture
    if (level > 0 && !source) {
        std::function<void()> job = FPyramid.Job(level);
        // Handed over once for these pixels and this level; the host
        // invalidates the control when it is made.
        const bool asked = FAskedGeneration == FPyramid.Generation() && FAskedLevel == level;
        // Repaints while the level is being made skip the builder and do not queue the job again.
        // The builder gets a copy, so the job can still run below if it is refused.
        if (FBuilder && (asked || FBuilder(job))) {
            FAskedGeneration = FPyramid.Generation();
            FAskedLevel = level;
            // Meanwhile the level made nearest (or the picture), picked to the place.
            DrawPicked(Canvas, Rect, shown, FPyramid.Level(FPyramid.NearestMade(level)), Graphic, finish);
            return;
        }
        job();
        source = FPyramid.Level(level);
    }
    const TBitmapImage& from = source ? *source : picture;
    // At equal sizes picking gives each pixel of the level unchanged, so no resampling is needed.
    if (from.Width() == Rect.Width() && from.Height() == Rect.Height()) {
        DrawPicked(Canvas, Rect, shown, source, Graphic, finish);  // a copy of the level
        return;
    }
    const TPartKey key{&picture, bitmap->PixelsStamp(), &from, Rect.Width(), Rect.Height(), false,
                       finish ? FFinishGeneration : 0};
    // Measured from the zoomed picture's corner, so a pan keeps each pixel's coordinates: with a
    // client area 300 wide, moving Rect.Left from -200 to -230 turns columns 200..500 into
    // 230..530, and 230..500 can be reused.
    const TRect part = shown.Offset(-Rect.Left, -Rect.Top);
    // The order matters: a pan is served from the kept part first, then a finished job is taken
    // over, and only when both fail is a new job offered. An adopted part may be for an earlier
    // position; PartOf then makes what it lacks.
    if (FBuilder && !Reusable(key, part) && !AdoptPrepared(key)) {
        // A new zoom or a jump: the part is resampled elsewhere when the host
        // takes it (a large picture), the level or picture picked meanwhile.
        if (Prepare(key, part, source, *bitmap)) {
            DrawPicked(Canvas, Rect, shown, source, Graphic, finish);
            return;
        }
    }
    DrawPart(Canvas, shown,
             PartOf(key, part, [&](const TRect& Part) { return SmoothStretch(from, Rect.Width(), Rect.Height(), Part); }));
}

bool TZoomedDrawing::Reusable(const TPartKey& Key, const TRect& Part) const {
    return FKept && FKeptKey == Key && !FKeptPart.Intersect(Part).IsEmpty();
}

bool TZoomedDrawing::AdoptPrepared(const TPartKey& Key) {
    if (!FPrepared || !(FPrepared->Key == Key)) return false;
    std::shared_ptr<TBitmapImage> pixels;
    {
        // The lock must end with this block, because the reset below may destroy the slot and its
        // mutex.
        const std::lock_guard<std::mutex> lock(FPrepared->Lock);
        if (!FPrepared->Done) return false;
        pixels = std::move(FPrepared->Pixels);
    }
    const TRect part = FPrepared->Part;
    FPrepared.reset();
    if (!pixels) return false;  // not made (no memory then): the paint makes it
    if (Key.Finish != 0) FFinish(*pixels);
    FSpare = std::move(FKept);
    FKept = std::move(pixels);
    FKeptKey = Key;
    FKeptPart = part;
    return true;
}

bool TZoomedDrawing::Prepare(const TPartKey& Key, const TRect& Part, const std::shared_ptr<TBitmapImage>& Level,
                             const TBitmap& Bitmap) {
    // Another part of the same drawing does not match and gets a new slot; the earlier job then
    // fills a slot that is no longer looked at.
    if (FPrepared && FPrepared->Key == Key && FPrepared->Part == Part) return true;  // asked, being made
    auto slot = std::make_shared<TPreparedPart>();
    slot->Key = Key;
    slot->Part = Part;
    // The job holds what it reads: the level, or the picture's pixels (shared;
    // a change copies them first).
    std::shared_ptr<const TBitmap> picture;
    if (!Level) {
        auto copy = std::make_shared<TBitmap>();
        copy->Assign(&Bitmap);
        picture = std::move(copy);
    }
    auto job = [slot, Level, picture] {
        const TBitmapImage& from = Level ? *Level : *picture->Image();
        std::shared_ptr<TBitmapImage> pixels;
        try {
            pixels = SmoothStretch(from, slot->Key.Width, slot->Key.Height, slot->Part);
        } catch (const std::exception&) {
            // Left to the paint.
        }
        // Done is set even when resampling threw, so a failed job (Done with no pixels) can be
        // told from one still running. Key and Part are fixed before the job is handed over and
        // are read without the lock.
        const std::lock_guard<std::mutex> lock(slot->Lock);
        slot->Pixels = std::move(pixels);
        slot->Done = true;
    };
    if (!FBuilder(std::move(job))) return false;
    FPrepared = std::move(slot);
    return true;
}

void TZoomedDrawing::DrawPicked(TCanvas& Canvas, const TRect& Rect, const TRect& Shown,
                                const std::shared_ptr<TBitmapImage>& Source, TGraphic* Graphic, bool Finish) {
    // A finish changes pixels, so it needs a part of its own instead of a direct stretch. The key
    // is marked as picked, so this part is not mixed with a resampled one of the same size.
    if (Finish) {
        const TBitmap& bitmap = *BitmapWithPixels(Graphic);
        const TBitmapImage& image = Source ? *Source : *bitmap.Image();
        const TPartKey key{bitmap.Image(), bitmap.PixelsStamp(), &image, Rect.Width(), Rect.Height(), true,
                           FFinishGeneration};
        const TRect origin{0, 0, Rect.Width(), Rect.Height()};
        DrawPart(Canvas, Shown, PartOf(key, Shown.Offset(-Rect.Left, -Rect.Top), [&](const TRect& Part) {
                     return PickedPart(image, origin, Part);
                 }));
        return;
    }
    if (!Source) {
        Canvas.StretchDraw(Rect, Graphic);  // StretchImage: only the clipped part is read
        return;
    }
    // Nothing is kept on this path, so a part resampled earlier stays available for later paints.
    TBitmap level;
    level.SetImage(Source);
    Canvas.StretchDraw(Rect, &level);
}

void TZoomedDrawing::DrawPart(TCanvas& Canvas, const TRect& Shown, std::shared_ptr<TBitmapImage> Part) {
    TBitmap drawn;
    drawn.SetImage(std::move(Part));
    Canvas.Draw(Shown.Left, Shown.Top, &drawn);
}

}  // namespace quenlix
