/*
 * Keeps the control's picture in step with a kept original and the values set for it. A change of
 * value or original first passes AdoptIfStale, then Compose, which has PreviewFits choose between
 * a preview, with the colours handed to the worker, and ComposeExact, which puts them into the
 * control's own pixels. FShowsOriginal, FPreviewing and FGeometry record what the control holds,
 * so they have to change together with its picture. Writes to that picture happen under
 * FComposing, by which the view can tell them from outside changes.
 */
#include "quenlix/widgets/PictureAdjustments.h"

#include <algorithm>

#include "quenlix/control/PictureColours.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/widgets/WorkerSmoothing.h"

namespace quenlix {

namespace {

// Marks the control's picture changes as this class's own for a while.
class TComposingGuard {
public:
    explicit TComposingGuard(bool& Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
    // Puts back the earlier value rather than false, because guards nest: Compose called from
    // ApplyToOriginal's catch block sets its own, and the flag has to stay true until the outer
    // one ends.
    ~TComposingGuard() { FFlag = FWas; }
    TComposingGuard(const TComposingGuard&) = delete;
    TComposingGuard& operator=(const TComposingGuard&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

bool HoldsPixels(const TPicture& Picture) {
    const TGraphic* graphic = Picture.Graphic();
    return graphic != nullptr && !graphic->Empty();
}

// The turn and flips of Values, its colours at their defaults.
TAdjustmentValues GeometryOf(const TAdjustmentValues& Values) {
    // With the colours left at their defaults, Default() and == compare the geometry alone:
    // Brightness 10 and 60, both at Rotation 90, give equal results.
    TAdjustmentValues g;
    g.Rotation = Values.Rotation;
    g.Mirrored = Values.Mirrored;
    g.Flipped = Values.Flipped;
    return g;
}

TPictureColours ColoursOf(const TAdjustmentValues& Values) {
    // Filled by position, the levels in AdjustImage's order and not in that of TAdjustmentValues.
    return {Values.Saturation, Values.Contrast, Values.Brightness, Values.Gray, Values.Inverted};
}

// The documented order, by the control's own operations, on a control holding the original.
void ApplyGeometry(TQuenlix& Control, const TAdjustmentValues& Values) {
    // The turn has to precede the flips: mirroring before a quarter turn would give the pixels of
    // a top-bottom flip after it.
    switch (Values.Rotation) {
        case 90: Control.RotateClockwise(); break;
        // Both flips give the half turn's pixels, in two cheap passes.
        case 180: Control.FlipHorizontal(); Control.FlipVertical(); break;
        case 270: Control.RotateCounterClockwise(); break;
        default: break;
    }
    if (Values.Mirrored) Control.FlipHorizontal();
    if (Values.Flipped) Control.FlipVertical();
}

void ApplyColours(TQuenlix& Control, const TAdjustmentValues& Values) {
    if (Values.Saturation != 0 || Values.Contrast != 0 || Values.Brightness != 0)
        Control.AdjustImage(Values.Saturation, Values.Contrast, Values.Brightness);
    if (Values.Gray) Control.ToGray();
    if (Values.Inverted) Control.Invert();
}

}  // namespace

TPictureAdjustments::TPictureAdjustments(TQuenlix& Control, TWorkerSmoothing* Worker,
                                         std::function<TPictureLayout()> Layout)
    : FControl(Control), FWorker(Worker), FLayout(std::move(Layout)), FOriginal(std::make_unique<TPicture>()) {}

TPictureAdjustments::~TPictureAdjustments() = default;

// Brightness 150 becomes 100, while a rotation is not wrapped: 360 with Current at 90 stays 90,
// not 0.
TAdjustmentValues TPictureAdjustments::Normalised(TAdjustmentValues Values, const TAdjustmentValues& Current) {
    Values.Brightness = std::clamp(Values.Brightness, -100, 100);
    Values.Contrast = std::clamp(Values.Contrast, -100, 100);
    Values.Saturation = std::clamp(Values.Saturation, -100, 100);
    const int r = Values.Rotation;
    if (r != 0 && r != 90 && r != 180 && r != 270) Values.Rotation = Current.Rotation;
    return Values;
}

bool TPictureAdjustments::SetValues(TAdjustmentValues Values) {
    Values = Normalised(Values, FValues);
    // Compared after normalising, so asking for 150 when 100 is set changes nothing, and a stale
    // picture then stays untaken.
    if (Values == FValues) return false;
    AdoptIfStale();
    FValues = Values;
    Compose();
    return true;
}

void TPictureAdjustments::TakeOriginal() {
    // Set even when already clear, as AdoptIfStale would otherwise keep the old original.
    FStale = true;
    AdoptIfStale();
    Compose();
}

// The flags afterwards describe a control holding the original unadjusted, but FValues is kept, so
// callers go on to Compose to show the values on it.
void TPictureAdjustments::AdoptIfStale() {
    if (!FStale) return;
    FOriginal->Assign(FControl.Picture());  // shares the pixels
    FStale = false;
    FShowsOriginal = true;
    FPreviewing = false;
    FExact.reset();
    FGeometry = {};
}

void TPictureAdjustments::ApplyToOriginal(const std::function<void(TQuenlix&)>& Operation) {
    AdoptIfStale();
    {
        const TComposingGuard guard(FComposing);
        // Operation has to see unadjusted pixels. Otherwise the values would become part of the
        // original and be applied again: a Rotation of 90 would show as 180.
        if (!FShowsOriginal) {
            FControl.Picture()->Assign(FOriginal.get());
            FShowsOriginal = true;
            FPreviewing = false;
        }
        FExact.reset();
        try {
            Operation(FControl);
        } catch (...) {
            // The control's operations leave the picture as it was; show it adjusted again.
            Compose();
            throw;
        }
        FOriginal->Assign(FControl.Picture());
    }
    Compose();
}

// Whether the view's paint shows the picture of Values' geometry by a drawing
// made on the worker: large, smoothed, drawn at another size.
bool TPictureAdjustments::PreviewFits(const TAdjustmentValues& Values) const {
    if (FWorker == nullptr || !FLayout || !HoldsPixels(*FOriginal) || FControl.Animating()) return false;
    const auto* bitmap = dynamic_cast<const TBitmap*>(FOriginal->Graphic());
    if (bitmap == nullptr || bitmap->Image() == nullptr) return false;
    // The layout is asked about the picture as turned: a 4000 by 3000 original at 90 is measured
    // as 3000 by 4000.
    const bool turned = Values.Rotation == 90 || Values.Rotation == 270;
    const int32_t w = turned ? bitmap->Height() : bitmap->Width();
    const int32_t h = turned ? bitmap->Width() : bitmap->Height();
    // Widened before multiplying, since 50000 by 50000 is 2,500,000,000, beyond the range of
    // int32_t.
    if (static_cast<int64_t>(w) * h < TWorkerSmoothing::SmoothOnWorkerFrom) return false;
    const TPictureLayout layout = FLayout();
    if (!layout.Smooth || layout.Transparent) return false;
    const TRect rect = PictureRect(layout, w, h);
    return rect.Width() > 0 && rect.Height() > 0 && (rect.Width() != w || rect.Height() != h);
}

void TPictureAdjustments::Compose() {
    FExact.reset();
    if (!PreviewFits(FValues)) {
        ComposeExact();
        return;
    }
    // The control holds the original turned and flipped; the colours go to its drawings.
    const TAdjustmentValues geometry = GeometryOf(FValues);
    // Moving Brightness from 10 to 20 in a preview at Rotation 90 finds the geometry held, so only
    // the finish is replaced. Outside a preview the control's pixels may contain colours, so only
    // the untouched original counts.
    const bool held = FPreviewing ? FGeometry == geometry : FShowsOriginal && geometry.Default();
    if (!held) {
        const TComposingGuard guard(FComposing);
        FControl.Picture()->Assign(FOriginal.get());
        FShowsOriginal = true;
        try {
            ApplyGeometry(FControl, geometry);
        } catch (...) {
            // A turn that failed may follow a flip that succeeded, so the original is put back
            // whole, matching FShowsOriginal, which is still true here.
            FControl.Picture()->Assign(FOriginal.get());
            FPreviewing = false;
            throw;
        }
        FShowsOriginal = geometry.Default();
    }
    FPreviewing = true;
    FGeometry = geometry;
    ShowFinish();
}

void TPictureAdjustments::ShowFinish() {
    if (FWorker == nullptr) return;
    const TPictureColours colours = ColoursOf(FValues);
    const auto* bitmap = dynamic_cast<const TBitmap*>(FControl.Picture()->Graphic());
    if (!FPreviewing || !colours.Changes() || bitmap == nullptr) {
        FWorker->SetFinish(nullptr, nullptr);
        return;
    }
    // The colours are captured by value: the worker can run the finish while FValues is already
    // changing.
    FWorker->SetFinish(std::make_shared<const std::function<void(TBitmapImage&)>>(
                           [colours](TBitmapImage& Drawing) { ApplyPictureColours(Drawing, colours); }),
                       bitmap->Image());
}

void TPictureAdjustments::ComposeExact() {
    const bool wasPreviewing = FPreviewing;
    // Cleared before ShowFinish, which then withdraws the finish. Left in place, it would add the
    // colours to drawings of pixels that already have them.
    FPreviewing = false;
    if (wasPreviewing) ShowFinish();
    if (FValues.Default() && FShowsOriginal) return;
    const TComposingGuard guard(FComposing);
    FControl.Picture()->Assign(FOriginal.get());
    FShowsOriginal = true;
    if (FValues.Default() || !HoldsPixels(*FOriginal)) return;
    // Cleared before the first operation, as the pixels differ from the original from then on; the
    // catch block sets it again once the original is back.
    FShowsOriginal = false;
    try {
        ApplyGeometry(FControl, FValues);
        ApplyColours(FControl, FValues);
    } catch (...) {
        FControl.Picture()->Assign(FOriginal.get());
        FShowsOriginal = true;
        throw;
    }
}

std::optional<TPictureColours> TPictureAdjustments::PendingColours() const {
    const TPictureColours colours = ColoursOf(FValues);
    // FPreviewing can still be true after a picture came in from outside, hence the test of
    // FStale: the colours are not meant for that picture.
    if (FStale || !FPreviewing || !colours.Changes()) return std::nullopt;
    const auto* bitmap = dynamic_cast<const TBitmap*>(FControl.Picture()->Graphic());
    const TBitmapImage* image = bitmap != nullptr ? bitmap->Image() : nullptr;
    if (image == nullptr || (image->BitsPerPixel() != 24 && image->BitsPerPixel() != 32)) return std::nullopt;
    return colours;
}

const TPicture& TPictureAdjustments::Result() {
    // A picture put in from outside is what is shown until a value changes.
    if (FStale || !FPreviewing || !ColoursOf(FValues).Changes()) return *FControl.Picture();
    if (!FExact) {
        auto exact = std::make_unique<TPicture>();
        if (const std::optional<TPictureColours> colours = PendingColours()) {
            // The control holds the picture turned by its own operations: the colours go on a copy.
            exact->Assign(FControl.Picture());
            // The cast is not checked because PendingColours gives colours only when the control's
            // graphic is a TBitmap with an image.
            ApplyPictureColours(*dynamic_cast<TBitmap*>(exact->Graphic())->MutableImage(), *colours);
        } else {
            // On a control of its own: the view's keeps its preview.
            TQuenlix control(nullptr);
            control.Picture()->Assign(FOriginal.get());
            ApplyGeometry(control, FValues);
            ApplyColours(control, FValues);
            exact->Assign(control.Picture());
        }
        // Stored only when complete, so after an exception the next call composes again.
        FExact = std::move(exact);
    }
    return *FExact;
}

void TPictureAdjustments::LayoutChanged() {
    // A stale picture is left alone, since ComposeExact would overwrite it with the old original.
    // The switch goes one way: an exact result becomes a preview again only at the next Compose.
    if (FPreviewing && !FComposing && !FStale && !PreviewFits(FValues)) ComposeExact();
}

}  // namespace quenlix
