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
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)

}  // namespace quenlix
