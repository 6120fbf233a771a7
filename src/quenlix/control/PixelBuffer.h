#pragma once
// A view of the 24-bit pixel access buffer: bottom-up rows of Width pixels
// (bytes blue, green, red), each row RowBytes long (a multiple of 4, filler
// bytes at the end). The pixel passes work on such views.
#include <cstdint>

namespace quenlix {

struct TPixelView {
    uint8_t* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowBytes = 0;

    uint8_t* Row(int32_t r) const { return Bits + static_cast<int64_t>(r) * RowBytes; }
    bool Empty() const { return Bits == nullptr || Width <= 0 || Height <= 0; }
};

}  // namespace quenlix
