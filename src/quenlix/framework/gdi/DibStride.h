#pragma once
// The size of one row of a device-independent bitmap: the row's bits rounded up
// to whole 32-bit words. DIBs, BMP files, icon masks and the image control's
// 24-bit buffer all lay out their rows so.
#include <cstdint>
#include <limits>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

// Raises ERangeError for a width outside 0..INT32_MAX or a depth outside 1..64,
// so the product can never overflow.
inline int64_t DibStride(int64_t Width, int BitsPerPixel) {
    if (Width < 0 || Width > std::numeric_limits<int32_t>::max() || BitsPerPixel < 1 || BitsPerPixel > 64)
        throw ERangeError("No DIB row is " + std::to_string(Width) + " pixels of " + std::to_string(BitsPerPixel) +
                          " bits");
    return (Width * BitsPerPixel + 31) / 32 * 4;
}

}  // namespace quenlix
