#pragma once
// A view of the 24-bit pixel access buffer: bottom-up rows of Width pixels
// (bytes blue, green, red), each row RowBytes long (a multiple of 4, filler
// bytes at the end). The pixel passes work on such views.
#include <cstdint>

namespace quenlix {

/// A view of the 24-bit pixel access buffer: bottom-up rows of blue, green, red bytes.
struct TPixelView {
    uint8_t* Bits = nullptr;  ///< first byte of row 0
    int32_t Width = 0;  ///< pixels per row
    int32_t Height = 0;  ///< rows
    int32_t RowBytes = 0;  ///< bytes per row, a multiple of 4

    /// The first byte of row r (0: the bottom row).
    uint8_t* Row(int32_t r) const { return Bits + static_cast<int64_t>(r) * RowBytes; }
    /// Whether the view holds no pixel.
    bool Empty() const { return Bits == nullptr || Width <= 0 || Height <= 0; }
};

}  // namespace quenlix
