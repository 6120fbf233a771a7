#pragma once
// Maps bytes in place through a 256-entry table, and the one map that needs
// no table, the complement: the scalar kernels (PixelKernels has the vector
// ones).
#include <cstddef>
#include <cstdint>

namespace quenlix {

void MapBytes(uint8_t* Bytes, size_t Count, const uint8_t* Table);

// Every byte becomes 255 minus itself.
void InvertBytes(uint8_t* Bytes, size_t Count);

}  // namespace quenlix
