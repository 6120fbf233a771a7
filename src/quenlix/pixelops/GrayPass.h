#pragma once
// ToGray: every pixel becomes its luma in all three channels. Filler bytes
// are not touched.
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"

namespace quenlix {

class TGrayPass {
public:
    // All cores; the same bytes as ApplyReference.
    static void Apply(const TPixelView& View);
    static void ApplyReference(const TPixelView& View);
};

}  // namespace quenlix
