#pragma once
// The control's colour operations on any image of 24 or 32 bits per pixel:
// AdjustImage(Saturation, Contrast, Brightness), then ToGray, then Invert,
// with the same passes, so the bytes are those the control's operations give
// its picture. The Qt views preview their colour adjustments so, on the
// display-sized drawing of a large picture, on a worker thread. Exported for
// the Qt integration (libquenlix-widgets), not part of the documented interface.
#include <cstdint>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TBitmapImage;

/// The colour operations of one composition; all at their defaults change nothing.
struct TPictureColours {
    int32_t Saturation = 0;
    int32_t Contrast = 0;
    int32_t Brightness = 0;
    bool Gray = false;
    bool Invert = false;

    bool Changes() const { return Saturation != 0 || Contrast != 0 || Brightness != 0 || Gray || Invert; }
};

// Runs them on Image in one pass over strips of rows (on the processor's
// cores); false, Image untouched, when its depth is not 24 or 32 bits.
QUENLIX_EXPORT bool ApplyPictureColours(TBitmapImage& Image, const TPictureColours& Colours);

}  // namespace quenlix
