#include "app/ImgEdits.h"

#include "quenlix/control/Quenlix.h"

using namespace quenlix;

void TImgEdits::Reset() {
    FSliders.reset();
    FEffects.clear();
}

void TImgEdits::SlidersApplied(int32_t Saturation, int32_t Contrast, int32_t Lightness) {
    FSliders = TSliders{Saturation, Contrast, Lightness};
    FEffects.clear();
}

void TImgEdits::ApplyTo(TQuenlix& Control) const {
    // One AdjustImage gives what the sliders' three routes give (through the
    // working copy or not), as long as the picture keeps 8 bits per channel.
    if (FSliders) Control.AdjustImage(FSliders->Saturation, FSliders->Contrast, FSliders->Lightness);
    for (TImgEffect effect : FEffects) {
        switch (effect) {
            case efFlipHorizontal: Control.FlipHorizontal(); break;
            case efFlipVertical: Control.FlipVertical(); break;
            case efRotateLeft: Control.RotateCounterClockwise(); break;
            case efRotateRight: Control.RotateClockwise(); break;
            case efToGray: Control.ToGray(); break;
            case efInvert: Control.Invert(); break;
        }
    }
}
