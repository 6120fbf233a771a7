#pragma once
// The two mirror passes. Both move bytes only; the vertical one uses one
// scratch row of RowBytes bytes per thread.
#include "quenlix/control/PixelBuffer.h"

namespace quenlix {

class TFlipPass {
public:
    // Exchanges the rows top for bottom, whole rows with their filler bytes.
    static void Vertical(const TPixelView& View);
    // Exchanges the pixels of every row left for right; filler bytes stay.
    static void Horizontal(const TPixelView& View);
};

}  // namespace quenlix
