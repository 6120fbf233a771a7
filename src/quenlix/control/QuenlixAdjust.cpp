// TQuenlix colour adjustments: brightness, saturation, contrast.
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/pixelops/SaturationPass.h"

namespace quenlix {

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

// Each public operation writes the pixels back only when its passes ran to the
// end; when one throws, the picture stays as it was and the buffer is released.
void TQuenlix::Brightness(int32_t Value) {
    if (Value == 0) return;
    const TBrightnessPass pass(Value);
    RunRowPass(TPixelAccess::Write, [&pass](const TPixelView& View) { pass.Apply(View); });
    Repaint();
}

void TQuenlix::Saturation(int32_t Value) {
    if (Value == 0) return;
    const TSaturationPass pass(Value);
    RunRowPass(TPixelAccess::Write, [&pass](const TPixelView& View) { pass.Apply(View); });
    Repaint();
}

void TQuenlix::AdjustImage(int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue) {
    // Each pass does nothing for the value 0, as its Apply function does.
    const TSaturationPass saturation(SaturationValue);
    const TContrastPass contrast(ContrastValue);
    const TBrightnessPass brightness(BrightnessValue);
    RunRowPass(TPixelAccess::Write, [&](const TPixelView& View) {
        saturation.Apply(View);
        contrast.Apply(View);
        brightness.Apply(View);
    });
    Repaint();
}

}  // namespace quenlix
