#pragma once
// Describing and reading a bitmap in device-independent form.
#include <cstdint>

#include "framework/gdi/GdiTypes.h"

// Bytes of one DIB row of Bits bits, rounded up to a multiple of 4.
int32_t BytesPerRow(int32_t Bits);
// Fills Header for Bitmap: its own depth, with 16 and 32 bits asked for as 24.
void FillDIBHeader(HBITMAP Bitmap, BITMAPINFOHEADER& Header);
// Header size (40, or 40 plus the colour table) and image size of Bitmap's DIB.
void QueryDIBSizes(HBITMAP Bitmap, int32_t& InfoHeaderSize, int32_t& ImageSize);
// Fills the header area and copies the rows; true when the rows were copied.
bool ReadDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits);
