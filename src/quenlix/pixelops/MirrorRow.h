#pragma once
// Reverses the order of the pixels (3 bytes each) of a row in place: the
// scalar kernel.
#include <cstdint>

namespace quenlix {

void MirrorRow(uint8_t* Bgr, int32_t Count);

}  // namespace quenlix
