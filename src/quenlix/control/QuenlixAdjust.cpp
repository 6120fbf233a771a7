// TQuenlix colour adjustments: brightness, saturation, contrast.
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/control/BitmapOperations.h"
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

// The operations on the picture's bitmap (BitmapOperations.h). Each writes the
// pixels back only when its passes ran to the end; when one throws, the picture
// stays as it was and the buffer is released.
void TQuenlix::Brightness(int32_t Value) {
    if (Value == 0) return;
    quenlix::Brightness(PassBitmap(TPixelAccess::Write), Value);
    Repaint();
}

void TQuenlix::Saturation(int32_t Value) {
    if (Value == 0) return;
    quenlix::Saturation(PassBitmap(TPixelAccess::Write), Value);
    Repaint();
}

void TQuenlix::AdjustImage(int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue) {
    quenlix::AdjustImage(PassBitmap(TPixelAccess::Write), SaturationValue, ContrastValue, BrightnessValue);
    Repaint();
}

}  // namespace quenlix
