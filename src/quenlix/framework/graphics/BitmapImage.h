#pragma once
// The pixels of a bitmap: format, size, stride and rows, shared between bitmaps
// after Assign and copied before a change (copy on write, see TBitmap).
//
// Rows are stored top-down; each row holds Width pixels in the device-independent
// layout of the format (1, 4, 8 bits: colour-table indices, most significant bits
// first; 15/16 bits: little-endian words, 5-5-5 or 5-6-5; 24 bits: B, G, R;
// 32 bits: B, G, R, X) and is padded to a multiple of 4 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/PixelMemory.h"
#include "quenlix/framework/graphics/PixelFormat.h"

namespace quenlix {

/// One colour-table entry: blue, green, red and a reserved byte.
struct TRGBQuad {
    uint8_t rgbBlue = 0;  ///< blue level
    uint8_t rgbGreen = 0;  ///< green level
    uint8_t rgbRed = 0;  ///< red level
    uint8_t rgbReserved = 0;  ///< unused, 0
    /// Entries are equal when all four bytes are.
    friend bool operator==(const TRGBQuad& a, const TRGBQuad& b) {
        return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
               a.rgbReserved == b.rgbReserved;
    }
    /// Entries differ when a byte does.
    friend bool operator!=(const TRGBQuad& a, const TRGBQuad& b) { return !(a == b); }
};

/// The pixels of a bitmap in one of the DIB row layouts: top-down rows padded to 4 bytes, with a colour table for indexed formats.
class QUENLIX_EXPORT TBitmapImage {
public:
    /// No side is ever longer than this. The largest bitmap the framework makes is
    /// the setting of TPictureLimits: larger requests raise EInvalidGraphic before
    /// any allocation; a failed allocation raises EOutOfMemory.
    static constexpr int32_t MaxDimension = 65535;

    /// Rows padded to 4 bytes; raises EInvalidGraphic when the size is out of range.
    static int64_t StrideFor(int32_t Width, int BitsPerPixel);
    /// Raises EInvalidGraphic when Width x Height is beyond MaxDimension or the picture limits.
    static void CheckSize(int32_t Width, int32_t Height);

    /// A new image; its pixels are not initialised. Format pfDevice becomes pf32bit.
    /// Indexed formats get the DefaultColorTable of their depth (2^bits entries).
    TBitmapImage(int32_t Width, int32_t Height, TPixelFormat Format);
    /// A copy of the image: pixels, colour table and alpha format.
    std::unique_ptr<TBitmapImage> Clone() const;

    /// Width in pixels.
    int32_t Width() const { return FWidth; }
    /// Height in pixels.
    int32_t Height() const { return FHeight; }
    /// The pixel format.
    TPixelFormat Format() const { return FFormat; }
    /// Bits per pixel: 1, 4, 8, 15 or 16, 24 or 32.
    int BitsPerPixel() const { return FBitsPerPixel; }
    /// Bytes per row, a multiple of 4.
    int32_t Stride() const { return FStride; }
    /// Bytes of all rows.
    size_t SizeInBytes() const { return FSize; }

    /// Checked in debug, sanitizer and fuzzing builds (a row outside the image
    /// ends the process with a message); unchecked where speed counts.
    uint8_t* ScanLine(int32_t Row) {
        CheckRow(Row);
        return FBits.get() + static_cast<size_t>(Row) * FStride;
    }
    /// The first byte of Row (0: the top row).
    const uint8_t* ScanLine(int32_t Row) const {
        CheckRow(Row);
        return FBits.get() + static_cast<size_t>(Row) * FStride;
    }
#if !defined(NDEBUG) || defined(QUENLIX_CHECKED)
    /// Whether ScanLine checks its row (debug, sanitizer and fuzzing builds).
    static constexpr bool RowsChecked = true;
#else
    /// Whether ScanLine checks its row (debug, sanitizer and fuzzing builds).
    static constexpr bool RowsChecked = false;
#endif
    /// The first byte of the pixel memory (the top row).
    uint8_t* Bits() { return FBits.get(); }
    /// The first byte of the pixel memory (the top row).
    const uint8_t* Bits() const { return FBits.get(); }

    /// afDefined only for 32 bits per pixel: the fourth byte is straight alpha. The
    /// colour setters below then write opaque pixels (alpha 255).
    TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
    /// Sets the alpha format; any image but a 32-bit one stays afIgnored.
    void SetAlphaFormat(TAlphaFormat Value) { FAlphaFormat = FBitsPerPixel == 32 ? Value : afIgnored; }
    /// Whether the fourth byte of each pixel is alpha.
    bool HasAlpha() const { return FAlphaFormat == afDefined; }

    /// The colour table of an indexed format (empty for the others).
    std::vector<TRGBQuad>& ColorTable() { return FColorTable; }
    /// The colour table of an indexed format (empty for the others).
    const std::vector<TRGBQuad>& ColorTable() const { return FColorTable; }
    /// The layout of 16-bit pixels: 5-6-5 for pf16bit, else 5-5-5.
    TRgb16Layout Rgb16Layout() const { return Rgb16LayoutOf(FFormat); }

    /// Pixel (x, y) as 0x00RRGGBB; no bounds check.
    uint32_t GetRGB(int32_t x, int32_t y) const;
    /// Stores 0x00RRGGBB; indexed formats take the nearest colour-table entry.
    void SetRGB(int32_t x, int32_t y, uint32_t rgb);
    /// Fills row y from x0 to x1 - 1 with one colour (fast for 24 and 32 bits).
    void FillSpan(int32_t y, int32_t x0, int32_t x1, uint32_t rgb);
    /// Fills the whole image with one colour (0x00RRGGBB).
    void Fill(uint32_t rgb);
    /// Index of the colour-table entry nearest to rgb.
    int NearestIndex(uint32_t rgb) const;

    /// Count pixels of row Y from column X0, as 0x00RRGGBB values; no bounds check.
    void GetRow(int32_t Y, int32_t X0, int32_t Count, uint32_t* Out) const;
    /// Stores Count pixels of row Y from column X0, given as 0x00RRGGBB; no bounds check.
    void SetRow(int32_t Y, int32_t X0, int32_t Count, const uint32_t* In);

    /// The same conversions for any row in a device-independent layout (the DIB
    /// calls use them on caller buffers). 16-bit pixels are in Layout; other
    /// depths ignore it. An index outside the table reads as black.
    static void UnpackRow(const uint8_t* Row, int BitsPerPixel, TRgb16Layout Layout, int32_t X0, int32_t Count,
                          const TRGBQuad* Table, size_t TableSize, uint32_t* Out);
    /// The reverse of UnpackRow: stores Count 0x00RRGGBB values into a row in its layout.
    static void PackRow(uint8_t* Row, int BitsPerPixel, TRgb16Layout Layout, int32_t X0, int32_t Count,
                        const uint32_t* In, const TRGBQuad* Table, size_t TableSize);
    /// Nearest entry by squared RGB distance; the lowest index wins a tie.
    static int NearestIndexIn(const TRGBQuad* Table, size_t TableSize, uint32_t rgb);
    /// 1 bit: black and white; 4 bits: the 16 VGA colours; 8 bits: those 16, a
    /// 6 x 6 x 6 colour cube and 24 grays.
    static std::vector<TRGBQuad> DefaultColorTable(int BitsPerPixel);

private:
    void CheckRow(int32_t Row) const {
        if constexpr (RowsChecked) {
            if (Row < 0 || Row >= FHeight) RowOutOfRange(Row);
        } else {
            (void)Row;
        }
    }
    [[noreturn]] void RowOutOfRange(int32_t Row) const;

    int32_t FWidth;
    int32_t FHeight;
    TPixelFormat FFormat;
    int FBitsPerPixel;
    int32_t FStride;
    size_t FSize;
    TPixelBlock FBits;
    std::vector<TRGBQuad> FColorTable;
    TAlphaFormat FAlphaFormat = afIgnored;
};

}  // namespace quenlix
