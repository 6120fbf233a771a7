#pragma once
// A quarter turn of a bitmap image into a new image of exchanged width and
// height. Pixels of 16, 24 and 32 bits are moved whole (32-bit pixels get
// X = 0, as the pixel buffer's write-back gives them); filler bytes at the row
// ends of the new image are 0. Other depths are not handled here.
#include <memory>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/pixelops/Rotation.h"

namespace quenlix {

class TRotatePass {
public:
    static bool Supports(const TBitmapImage& Image);
    // The turned image, moved in square tiles that stay in the first-level
    // cache, the tile rows spread over the cores. Raises EOutOfMemory (nothing
    // changed) when the new image cannot be made.
    static std::unique_ptr<TBitmapImage> Turned(const TBitmapImage& Image, TRotation Turn);
    // The same, one pixel at a time in target order: the reference for tests.
    static std::unique_ptr<TBitmapImage> TurnedReference(const TBitmapImage& Image, TRotation Turn);
};

}  // namespace quenlix
