#pragma once
// Handles and records of the device-independent-bitmap API.
#include <cstdint>

namespace quenlix {

class TBitmapImage;
struct TDeviceContext;
struct TPaletteObject;

using HBITMAP = TBitmapImage*;     // a bitmap's own image; nullptr: none
using HDC = TDeviceContext*;       // a canvas's device context or the screen's
using HPALETTE = TPaletteObject*;  // nullptr: no palette
using HWND = void*;                // a native window; nullptr: none

using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using WORD = uint16_t;
// No BOOL: X11's Xmd.h declares its own (an unsigned char) at global scope, and
// programs include both; the one call that took a BOOL takes a bool.

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

#pragma pack(push, 1)
/// A bitmap's description, as GetObject fills it.
struct BITMAP {
    LONG bmType;  ///< always 0
    LONG bmWidth;  ///< width in pixels
    LONG bmHeight;  ///< height in pixels
    LONG bmWidthBytes;  ///< bytes per row (a multiple of 4)
    WORD bmPlanes;  ///< always 1
    WORD bmBitsPixel;  ///< bits per pixel
    void* bmBits;  ///< the pixels, top row first
};

/// The header of a device-independent bitmap, as in a BMP file.
struct BITMAPINFOHEADER {
    DWORD biSize;  ///< the header's size: 40
    LONG biWidth;  ///< width in pixels
    LONG biHeight;  ///< height in pixels; positive: bottom-up rows, negative: top-down
    WORD biPlanes;  ///< always 1
    WORD biBitCount;  ///< bits per pixel: 1, 4, 8, 16, 24 or 32
    DWORD biCompression;  ///< BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
    DWORD biSizeImage;  ///< the pixels' size in bytes (0 allowed for BI_RGB)
    LONG biXPelsPerMeter;  ///< horizontal resolution
    LONG biYPelsPerMeter;  ///< vertical resolution
    DWORD biClrUsed;  ///< colour-table entries used (0: all for the depth)
    DWORD biClrImportant;  ///< colour-table entries needed to show the image (0: all)
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

/// One colour-table entry of a device-independent bitmap.
struct RGBQUAD {
    uint8_t rgbBlue;  ///< blue level
    uint8_t rgbGreen;  ///< green level
    uint8_t rgbRed;  ///< red level
    uint8_t rgbReserved;  ///< unused, 0
};

/// A device-independent bitmap's header followed by its colour table.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;  ///< the header
    RGBQUAD bmiColors[1];  ///< the colour table's first entry; the others follow it in memory
};
#pragma pack(pop)

}  // namespace quenlix
