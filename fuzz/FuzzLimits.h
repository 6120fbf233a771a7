#pragma once
// Every target lowers the picture limits for its run, rather than skipping the
// inputs whose header declares a big picture: the code that refuses pictures
// beyond the limits is fuzzed too, and so are the costly files that a header
// does not show (TIFF tiles larger than their page, PNG text chunks). The
// limits keep each run within the fuzzer's memory and time limits.
#include <cstdint>

#include "quenlix/framework/graphics/PictureLimits.h"

// 4 megapixels: 16 MB at 32 bits a pixel.
inline constexpr int64_t FuzzMaxPixels = int64_t{1} << 22;

inline void LowerPictureLimitsForFuzzing(int64_t MaxPixels = FuzzMaxPixels) {
    quenlix::TPictureLimits::SetMaxPixels(MaxPixels);
    quenlix::TPictureLimits::SetMaxSide(16384);
}
