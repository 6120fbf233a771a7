#pragma once
// Windows bitmap files (BMP) and the device-independent bitmaps inside them.
//
// Reading accepts the OS/2 core header (12 bytes), BITMAPINFOHEADER (40) and its
// later versions (52, 56, V4 108, V5 124); 1, 4 and 8 bits with a colour table,
// RLE4 and RLE8, 16 and 32 bits plain or with bit-field masks, 24 bits; rows
// bottom-up or top-down. The image keeps the file's depth where the framework has
// that format (16-bit files with other masks than 5-5-5 or 5-6-5 become 24 bits).
// A damaged or hostile file raises EInvalidGraphic; nothing is read or written
// outside the data, and the size is checked before the image is allocated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

// Reads a BMP file from the stream's current position; afterwards the stream
// stands after the bitmap's pixel data.
std::shared_ptr<TBitmapImage> ReadBmp(TStream& Stream);

// The depth a BMP file is written in: the image's own, or 24 bits whatever the
// image's depth (each row converted as it is written, so no 24-bit copy of the
// whole image is made).
enum class TBmpDepth { Own, TwentyFour };

// Writes the image as a BMP file: BITMAPFILEHEADER, a 40-byte header, the colour
// table of indexed formats, rows bottom-up. 15-bit images are written as BI_RGB,
// 16-bit (5-6-5) images as BI_BITFIELDS.
void WriteBmp(TStream& Stream, const TBitmapImage& Image, TBmpDepth Depth = TBmpDepth::Own);

// The headers WriteBmp writes for a Width x Height image at 24 bits; the rows
// follow them bottom-up, DibStride(Width, 24) bytes each. Raises
// EInvalidGraphic for an image too large for a BMP file.
std::vector<uint8_t> Bmp24Head(int32_t Width, int32_t Height);

// How the rows of a device-independent bitmap held in memory are to be taken.
enum class TDibKind {
    Bitmap,  // the header's height is the number of rows
    Icon     // an icon's image: the header counts the colour rows and the mask's
};

struct TDibImage {
    std::shared_ptr<TBitmapImage> Image;
    size_t PixelEnd = 0;  // offset in the DIB just after the pixel data read
};

// Decodes a device-independent bitmap held in memory: header, bit-field masks,
// colour table, pixels. PixelOffset is where the pixels start, counted from the
// header's first byte; 0 means right after the colour table.
TDibImage ReadDib(std::span<const uint8_t> Dib, size_t PixelOffset, TDibKind Kind);

}  // namespace quenlix
