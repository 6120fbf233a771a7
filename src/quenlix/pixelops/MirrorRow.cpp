/*
 * Swaps pixels from both ends inward, keeping each one's byte order; an odd Count leaves the
 * middle pixel.
 */
#include "quenlix/pixelops/MirrorRow.h"

#include <utility>

namespace quenlix {

void MirrorRow(uint8_t* Bgr, int32_t Count) {
    for (uint8_t *low = Bgr, *high = Bgr + 3 * (Count - 1); low < high; low += 3, high -= 3) {
        std::swap(low[0], high[0]);
        std::swap(low[1], high[1]);
        std::swap(low[2], high[2]);
    }
}

}  // namespace quenlix
