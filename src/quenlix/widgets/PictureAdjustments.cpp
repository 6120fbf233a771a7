#include "quenlix/widgets/PictureAdjustments.h"

#include <algorithm>

#include "quenlix/control/Quenlix.h"
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/framework/graphics/Picture.h"

namespace quenlix {

namespace {

// Marks the control's picture changes as this class's own for a while.
class TComposingGuard {
public:
    explicit TComposingGuard(bool& Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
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

}  // namespace

TPictureAdjustments::TPictureAdjustments(TQuenlix& Control)
    : FControl(Control), FOriginal(std::make_unique<TPicture>()) {}

TPictureAdjustments::~TPictureAdjustments() = default;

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
    if (Values == FValues) return false;
    AdoptIfStale();
    FValues = Values;
    Compose();
    return true;
}

void TPictureAdjustments::TakeOriginal() {
    FStale = true;
    FShowsOriginal = true;
    AdoptIfStale();
    Compose();
}

void TPictureAdjustments::AdoptIfStale() {
    if (!FStale) return;
    FOriginal->Assign(FControl.Picture());  // shares the pixels
    FStale = false;
    FShowsOriginal = true;
}

void TPictureAdjustments::ApplyToOriginal(const std::function<void(TQuenlix&)>& Operation) {
    AdoptIfStale();
    {
        const TComposingGuard guard(FComposing);
        if (!FShowsOriginal) {
            FControl.Picture()->Assign(FOriginal.get());
            FShowsOriginal = true;
        }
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

void TPictureAdjustments::Compose() {
    if (FValues.Default() && FShowsOriginal) return;
    const TComposingGuard guard(FComposing);
    FControl.Picture()->Assign(FOriginal.get());
    FShowsOriginal = true;
    if (FValues.Default() || !HoldsPixels(*FOriginal)) return;
    FShowsOriginal = false;
    try {
        switch (FValues.Rotation) {
            case 90: FControl.RotateClockwise(); break;
            // Both flips give the half turn's pixels, in two cheap passes.
            case 180: FControl.FlipHorizontal(); FControl.FlipVertical(); break;
            case 270: FControl.RotateCounterClockwise(); break;
            default: break;
        }
        if (FValues.Mirrored) FControl.FlipHorizontal();
        if (FValues.Flipped) FControl.FlipVertical();
        if (FValues.Saturation != 0 || FValues.Contrast != 0 || FValues.Brightness != 0)
            FControl.AdjustImage(FValues.Saturation, FValues.Contrast, FValues.Brightness);
        if (FValues.Gray) FControl.ToGray();
        if (FValues.Inverted) FControl.Invert();
    } catch (...) {
        FControl.Picture()->Assign(FOriginal.get());
        FShowsOriginal = true;
        throw;
    }
}

}  // namespace quenlix
