/*
 * Describes a bitmap as a device-independent header and has GDI copy its rows into memory the
 * caller supplies. The size query and both readers start from FillDIBHeader, so the sizes
 * QueryDIBSizes reports are the ones ReadDIB fills, and a caller asks for them first. Read24BitDIB
 * replaces the depth, so it needs its own sizes.
 */
#include "quenlix/control/Dib.h"

#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/framework/gdi/DibStride.h"

namespace quenlix {

int32_t BytesPerRow(int32_t Bits) { return static_cast<int32_t>(DibStride(Bits, 1)); }

void FillDIBHeader(HBITMAP Bitmap, BITMAPINFOHEADER& Header) {
    BITMAP bm{};
    // A handle GetObject cannot describe ends with depth 0 and image size 0.
    if (GetObject(Bitmap, sizeof(bm), &bm) == 0) bm = BITMAP{};
    Header.biSize = sizeof(BITMAPINFOHEADER);
    Header.biWidth = bm.bmWidth;
    Header.biHeight = bm.bmHeight;
    Header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    Header.biPlanes = 1;
    Header.biXPelsPerMeter = 0;
    Header.biYPelsPerMeter = 0;
    Header.biClrUsed = 0;
    Header.biClrImportant = 0;
    Header.biCompression = BI_RGB;
    if (Header.biBitCount == 16 || Header.biBitCount == 32) Header.biBitCount = 24;
    // Sized after the depth change: 10 x 3 pixels at 32 bits count as 24, so 240 bits or 32 bytes
    // a row, 96 in all.
    Header.biSizeImage = static_cast<DWORD>(BytesPerRow(Header.biWidth * Header.biBitCount)) *
                         static_cast<DWORD>(Header.biHeight);
}

void QueryDIBSizes(HBITMAP Bitmap, int32_t& InfoHeaderSize, int32_t& ImageSize) {
    BITMAPINFOHEADER header{};
    FillDIBHeader(Bitmap, header);
    // At 8 bits the table adds 4 * 256 bytes, making 1064.
    InfoHeaderSize = sizeof(BITMAPINFOHEADER);
    // A bitmap without pixels has no depth: it needs no colour table.
    if (header.biBitCount != 24 && header.biBitCount != 0 && header.biBitCount <= 8)
        InfoHeaderSize += 4 * (1 << header.biBitCount);
    ImageSize = static_cast<int32_t>(header.biSizeImage);
}

bool ReadDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits) {
    auto* header = static_cast<BITMAPINFOHEADER*>(BitmapInfo);
    FillDIBHeader(Bitmap, *header);
    // The screen's context, whichever window has the focus: asking which has it
    // would ask the window system, which answers only on its own thread.
    const HWND focus = nullptr;
    const HDC dc = GetDC(focus);
    HPALETTE oldPalette = nullptr;
    if (Palette != nullptr) {
        oldPalette = SelectPalette(dc, Palette, 0);
        RealizePalette(dc);
    }
    const int rows = GetDIBits(dc, Bitmap, 0, static_cast<UINT>(header->biHeight), Bits,
                               static_cast<BITMAPINFO*>(BitmapInfo), DIB_RGB_COLORS);
    // The context gets its previous palette back before it is released.
    if (oldPalette != nullptr) SelectPalette(dc, oldPalette, 0);
    ReleaseDC(focus, dc);
    return rows != 0;
}

bool Read24BitDIB(HBITMAP Bitmap, void* BitmapInfo, void* Bits) {
    auto* header = static_cast<BITMAPINFOHEADER*>(BitmapInfo);
    FillDIBHeader(Bitmap, *header);
    header->biBitCount = 24;
    // FillDIBHeader may have sized a lower depth: 10 pixels take 4 bytes at 1 bit, 32 at 24.
    header->biSizeImage = static_cast<DWORD>(BytesPerRow(header->biWidth * 24)) * static_cast<DWORD>(header->biHeight);
    return GetDIBits(nullptr, Bitmap, 0, static_cast<UINT>(header->biHeight), Bits, static_cast<BITMAPINFO*>(BitmapInfo),
                     DIB_RGB_COLORS) != 0;
}

}  // namespace quenlix
