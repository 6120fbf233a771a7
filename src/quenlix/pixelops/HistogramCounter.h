#pragma once
// Counts the pixels of a buffer into 256 levels: mode 1 by luma, mode 2 by
// HSV saturation; any other mode counts nothing.
#include <array>
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"

namespace quenlix {

class THistogramCounter {
public:
    using TBins = std::array<int32_t, 256>;

    // All cores; the same bins as CountReference.
    static TBins Count(const TPixelView& View, int32_t Mode);
    // The plain formulas, pixel after pixel.
    static TBins CountReference(const TPixelView& View, int32_t Mode);

    // Saturation level: 0 for black, else Round((Max - Min) / Max * 255).
    static int32_t SaturationLevel(int32_t Max, int32_t Min);
};

}  // namespace quenlix
