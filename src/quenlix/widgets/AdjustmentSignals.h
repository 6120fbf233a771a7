#pragma once
// The adjustment properties' change signals, shared by QuenlixWidget and
// QuenlixImage, which declare the same signals.
#include "quenlix/widgets/PictureAdjustments.h"

namespace quenlix {

// Emits View's NOTIFY signal of every value that differs between Before and After.
template <typename View>
void EmitAdjustmentSignals(View& Sender, const TAdjustmentValues& Before, const TAdjustmentValues& After) {
    if (Before.Brightness != After.Brightness) emit Sender.brightnessChanged(After.Brightness);
    if (Before.Contrast != After.Contrast) emit Sender.contrastChanged(After.Contrast);
    if (Before.Saturation != After.Saturation) emit Sender.saturationChanged(After.Saturation);
    if (Before.Gray != After.Gray) emit Sender.grayChanged(After.Gray);
    if (Before.Inverted != After.Inverted) emit Sender.invertedChanged(After.Inverted);
    if (Before.Mirrored != After.Mirrored) emit Sender.mirroredChanged(After.Mirrored);
    if (Before.Flipped != After.Flipped) emit Sender.flippedChanged(After.Flipped);
    if (Before.Rotation != After.Rotation) emit Sender.pictureRotationChanged(After.Rotation);
}

}  // namespace quenlix
