#pragma once
// How large a TIFF page's tiles or strips may be, and libtiff's cap on any one
// allocation. libtiff allocates a whole decoded tile or strip at a time, of the
// size the file declares whatever the page's own size: a file of a few hundred
// bytes can declare a tile of 100 MB over a page of one pixel.
#include <cstdint>

#include <tiffio.h>

namespace quenlix {

// The most pixels one tile or strip of a Width x Height page may hold: the
// page rounded up to whole multiples of 16 pixels a side (tile sides are
// multiples of 16), or 512 x 512, whichever is more, so that small pages in
// common tile sizes stay legal. Width and Height are within the picture limits.
int64_t TiffBlockPixelLimit(uint32_t Width, uint32_t Height);

// Raises EInvalidGraphic when a tile or strip of the current page decodes to
// more bytes than TiffBlockPixelLimit pixels of its samples take.
void CheckTiffBlocks(TIFF* Tiff, uint32_t Width, uint32_t Height);

// libtiff's single-allocation cap under the picture limits in force: the
// largest picture at 4 bytes a pixel (a 512 x 512 block at least).
tmsize_t TiffAllocationCap();

}  // namespace quenlix
