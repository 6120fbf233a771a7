#pragma once
// The largest picture the framework makes, a process-wide setting that every
// reader checks before it allocates pixels: a file of a few bytes can declare a
// frame of gigabytes. Defaults: 65535 pixels a side and 2^28 pixels in all (a
// 16384 x 16384 picture, 1 GiB at 32 bits per pixel).
//
// A program may lower either limit, or raise the pixel count up to
// PixelCeiling: the most pixels for which the 24-bit pixel buffer's 32-bit size
// (rows of 3 bytes a pixel, padded to 4 bytes) still holds, about 715 million.
// A side never exceeds 65535, the most a JPEG frame header can state and the
// range the device-independent-bitmap calls check against.
#include <cstdint>
#include <string>

#include "QuenlixExport.h"

namespace quenlix {

class QUENLIX_EXPORT TPictureLimits {
public:
    static constexpr int32_t SideCeiling = 65535;
    static constexpr int64_t PixelCeiling = (int64_t{0x7FFFFFFF} - 3 * int64_t{SideCeiling}) / 3;
    static constexpr int32_t DefaultMaxSide = SideCeiling;
    static constexpr int64_t DefaultMaxPixels = int64_t{1} << 28;

    static int32_t MaxSide();
    static int64_t MaxPixels();
    // Raise ERangeError for a value below 1 or above its ceiling.
    static void SetMaxSide(int32_t Value);
    static void SetMaxPixels(int64_t Value);

    // Whether a picture of Width x Height is within both limits.
    static bool Allows(int64_t Width, int64_t Height);
    // "at most N pixels a side and M pixels in all", for messages.
    static std::string Describe();
};

}  // namespace quenlix
