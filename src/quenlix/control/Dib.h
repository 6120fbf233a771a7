#pragma once
// Describing and reading a bitmap in device-independent form.
#include <cstdint>

#include "quenlix/framework/gdi/GdiTypes.h"

namespace quenlix {

// Bytes of one DIB row of Bits bits, rounded up to a multiple of 4.
int32_t BytesPerRow(int32_t Bits);
// Fills Header for Bitmap: its own depth, with 16 and 32 bits asked for as 24.
void FillDIBHeader(HBITMAP Bitmap, BITMAPINFOHEADER& Header);
// Header size (40, or 40 plus the colour table) and image size of Bitmap's DIB.
void QueryDIBSizes(HBITMAP Bitmap, int32_t& InfoHeaderSize, int32_t& ImageSize);
// Fills the header area and copies the rows; true when the rows were copied.
bool ReadDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits);
// Fills a header of 24 bits per pixel for Bitmap whatever its own depth (an
// indexed bitmap's colours read through its colour table) and copies its rows in
// that form; the areas have 40 bytes and BytesPerRow(24 x width) x height.
bool Read24BitDIB(HBITMAP Bitmap, void* BitmapInfo, void* Bits);

}  // namespace quenlix
