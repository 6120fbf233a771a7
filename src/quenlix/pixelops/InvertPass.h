#pragma once
// Invert: every byte of the buffer, filler bytes included, becomes its
// complement.
#include "quenlix/control/PixelBuffer.h"

class TInvertPass {
public:
    // Both cores, in vectors where the processor allows.
    static void Apply(const TPixelView& View);
};
