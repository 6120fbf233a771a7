// TQuenlix colour adjustments: brightness, saturation, contrast.
#include "BrightnessPass.h"
#include "ContrastPass.h"
#include "../framework/graphics/Bitmap.h"
#include "Quenlix.h"
#include "SaturationPass.h"
#include "ScopeExit.h"

void TQuenlix::ApplyBrightness(int32_t Value) {
    if (Value == 0) return;
    TBrightnessPass(Value).Apply(Pixels());
}

void TQuenlix::ApplySaturation(int32_t Value) {
    if (Value == 0) return;
    TSaturationPass(Value).Apply(Pixels());
}

void TQuenlix::ApplyContrast(int32_t Value) {
    if (Value == 0) return;
    TContrastPass(Value).Apply(Pixels());
}

// Each public operation writes the buffer back only when its passes ran to the
// end; when one throws, the buffer is released unwritten and the picture stays
// as it was. (After UnlockBits the release is a no-op.)
void TQuenlix::Brightness(int32_t Value) {
    if (Value == 0) return;
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        ApplyBrightness(Value);
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}

void TQuenlix::Saturation(int32_t Value) {
    if (Value == 0) return;
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        ApplySaturation(Value);
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}

void TQuenlix::AdjustImage(int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue) {
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        ApplySaturation(SaturationValue);
        ApplyContrast(ContrastValue);
        ApplyBrightness(BrightnessValue);
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}
