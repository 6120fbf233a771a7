#pragma once
// Invert: every byte of the buffer, filler bytes included, becomes its
// complement.
#include "quenlix/control/PixelBuffer.h"

namespace quenlix {

class TInvertPass {
public:
    // All cores, with the kernels PixelKernels chose.
    static void Apply(const TPixelView& View);
};

}  // namespace quenlix
