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

#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// The process-wide limits on the size of pictures the framework makes.
class QUENLIX_EXPORT TPictureLimits {
public:
    /// The largest MaxSide allowed.
    static constexpr int32_t SideCeiling = 65535;
    /// The largest MaxPixels allowed (the 24-bit pixel buffer's 32-bit size still holds).
    static constexpr int64_t PixelCeiling = (int64_t{0x7FFFFFFF} - 3 * int64_t{SideCeiling}) / 3;
    /// MaxSide until changed.
    static constexpr int32_t DefaultMaxSide = SideCeiling;
    /// MaxPixels until changed.
    static constexpr int64_t DefaultMaxPixels = int64_t{1} << 28;

    /// The longest side a picture may have, in pixels.
    static int32_t MaxSide();
    /// The most pixels a picture may have.
    static int64_t MaxPixels();
    /// Raise ERangeError for a value below 1 or above its ceiling.
    static void SetMaxSide(int32_t Value);
    /// Sets MaxPixels; raises ERangeError for a value below 1 or above PixelCeiling.
    static void SetMaxPixels(int64_t Value);

    /// Whether a picture of Width x Height is within both limits.
    static bool Allows(int64_t Width, int64_t Height);
    /// "at most N pixels a side and M pixels in all", for messages.
    static std::string Describe();
};

}  // namespace quenlix
