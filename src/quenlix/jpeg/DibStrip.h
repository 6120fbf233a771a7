#pragma once
// TDibStrip: a few consecutive rows of a bitmap in a device-independent layout
// of 24 bits per pixel (that of the pixel access buffer: blue, green, red, rows
// padded to 4 bytes) or 32 (blue, green, red, 0), written into and read from the
// bitmap with SetDIBits and GetDIBits.
//
// JPEG loading and saving pass the image through one strip instead of a copy of
// the whole bitmap: the bytes that reach the bitmap (or the encoder) are the
// same, converted by the same DIB calls, but only the bitmap itself is held.
//
// Rows are named like the rows of the pixel access buffer: r counts from the
// bottom of the bitmap. Row(i) is the i-th row of a block counted from its top,
// so a block can be filled top first before its length is known.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quenlix/framework/classes/PixelMemory.h"
#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/control/Dib.h"

namespace quenlix {

class TDibStrip {
public:
    static constexpr int32_t MaxRows = 8;

    // For a bitmap of 16, 24 or 32 bits per pixel; BitsPerPixel is the strip's, 24 or 32.
    explicit TDibStrip(HBITMAP Bitmap, int BitsPerPixel = 24) {
        BITMAPINFOHEADER& header = FHeader.bmiHeader;
        FillDIBHeader(Bitmap, header);
        header.biBitCount = static_cast<WORD>(BitsPerPixel);
        FRowBytes = static_cast<size_t>(BytesPerRow(header.biWidth * BitsPerPixel));
        header.biSizeImage = static_cast<DWORD>(FRowBytes * static_cast<size_t>(header.biHeight));
        FBits = NewPixels(static_cast<int64_t>(FRowBytes * MaxRows));
    }

    // Row i (0 to MaxRows - 1) of a block, counted from the block's top. The
    // strip is bottom-up like the buffer, so blocks end at its last row.
    uint8_t* Row(int32_t i) { return FBits.get() + static_cast<size_t>(MaxRows - 1 - i) * FRowBytes; }

    // Writes the block of Count rows whose top row is buffer row Top.
    void Write(HDC DC, HBITMAP Bitmap, int32_t Top, int32_t Count) {
        SetDIBits(DC, Bitmap, static_cast<UINT>(Top - Count + 1), static_cast<UINT>(Count), Row(Count - 1), &FHeader,
                  DIB_RGB_COLORS);
    }
    // Reads Count rows from buffer row Top downwards into the block.
    void Read(HBITMAP Bitmap, int32_t Top, int32_t Count) {
        GetDIBits(nullptr, Bitmap, static_cast<UINT>(Top - Count + 1), static_cast<UINT>(Count), Row(Count - 1),
                  &FHeader, DIB_RGB_COLORS);
    }

private:
    BITMAPINFO FHeader{};
    size_t FRowBytes = 0;
    TPixelBlock FBits;
};

}  // namespace quenlix
