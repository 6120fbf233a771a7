#pragma once
// Brings a picture stored with an EXIF orientation (1 to 8) upright: a turn by
// a quarter, a half or three quarters, then a mirror left for right where the
// orientation has one. Orientation 1, and values outside 1 to 8, change nothing.
#include <memory>

#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

class TOrientPass {
public:
    // For images of 16, 24 or 32 bits per pixel (TRotatePass::Supports).
    // Returns the upright image when the orientation turns the picture by a
    // quarter (Image is left alone), else nullptr once Image itself is upright.
    static std::unique_ptr<TBitmapImage> Upright(TBitmapImage& Image, int Orientation);
    // Whether the orientation exchanges width and height.
    static bool Turns(int Orientation) { return Orientation >= 5 && Orientation <= 8; }
};

}  // namespace quenlix
