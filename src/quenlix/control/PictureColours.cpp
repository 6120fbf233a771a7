/*
 * Sets up the adjustment passes once, then has TStripPass run them with gray and invert over views
 * of the image.
 */
#include "quenlix/control/PictureColours.h"

#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/InvertPass.h"
#include "quenlix/pixelops/SaturationPass.h"
#include "quenlix/pixelops/StripPass.h"

namespace quenlix {

bool ApplyPictureColours(TBitmapImage& Image, const TPictureColours& Colours) {
    if (!TStripPass::Supports(&Image)) return false;
    // Tested after the depth, so an unsupported image gives false even with nothing to change.
    if (!Colours.Changes()) return true;
    // As AdjustImage: each pass does nothing for the value 0.
    const TSaturationPass saturation(Colours.Saturation);
    const TContrastPass contrast(Colours.Contrast);
    const TBrightnessPass brightness(Colours.Brightness);
    TStripPass::Apply(Image, [&](const TPixelView& View) {
        // Each pass works on the bytes the one before left, so reordering them changes the result.
        saturation.Apply(View);
        contrast.Apply(View);
        brightness.Apply(View);
        if (Colours.Gray) TGrayPass::Apply(View);
        if (Colours.Invert) TInvertPass::Apply(View);
    });
    return true;
}

}  // namespace quenlix
