/*
 * Copies pixel rows between the framework's bitmaps and DIB buffers supplied by the caller, and
 * answers the small handle calls around them. Both directions take the same path: ReadLayout
 * checks the header, ScanRange limits the rows, BitmapRowOf maps a buffer row to a bitmap row, and
 * ParallelFor runs the row loop. A row goes by a 24/32-bit converter, by a copy of its palette
 * indices, or by a detour through colours in a scratch buffer. The focus and palette calls just
 * keep a hook and a pointer per context.
 */
#include "quenlix/framework/gdi/Gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "quenlix/framework/gdi/DeviceContext.h"
#include "quenlix/framework/gdi/RowConvert.h"
#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/gdi/DibStride.h"

namespace quenlix {

namespace {

HWND (*gFocusProvider)() = nullptr;

// Rows per thread below which splitting costs more than it saves.
constexpr int64_t kMinRowsPerThread = 256;

// Filled by ReadLayout after its last check, so a rejected header leaves it untouched. HeaderSize
// is the header's own biSize rather than 40, which lets both calls find the colour table behind a
// longer header.
struct TDibLayout {
    int32_t Width = 0;
    int32_t Height = 0;  // rows, always positive
    bool BottomUp = true;
    int Bits = 0;
    size_t Stride = 0;
    size_t TableSize = 0;  // colour-table entries after the header
    size_t HeaderSize = 0;
};

// Reads the header; false when it is not one the calls understand.
bool ReadLayout(const BITMAPINFOHEADER& h, TDibLayout& out) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
    if (h.biCompression != BI_RGB) return false;
    switch (h.biBitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    // Bounds both signs of the height before the negation below, so INT32_MIN never reaches it.
    if (h.biWidth > TBitmapImage::MaxDimension || h.biHeight > TBitmapImage::MaxDimension ||
        h.biHeight < -TBitmapImage::MaxDimension)
        return false;
    out.Width = h.biWidth;
    out.Height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    out.BottomUp = h.biHeight > 0;
    out.Bits = h.biBitCount;
    out.Stride = static_cast<size_t>(DibStride(h.biWidth, h.biBitCount));
    out.TableSize = h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0;
    out.HeaderSize = h.biSize;
    return true;
}

// The rows both sides hold: scan lines count from the bottom row of the bitmap.
struct TScanRange {
    int32_t First = 0;  // first scan line copied
    int32_t Count = 0;
};

// The range is empty when StartScan lies past the shared rows. With a 10-row image, an 8-row DIB,
// StartScan 5 and ScanLines 10, rows is 8 and three lines are copied: 5, 6 and 7. The comparison
// is made in 64 bits so that a large unsigned StartScan can't turn negative.
TScanRange ScanRange(const TBitmapImage& image, const TDibLayout& dib, UINT StartScan, UINT ScanLines) {
    const int64_t rows = std::min<int64_t>(image.Height(), dib.Height);
    if (static_cast<int64_t>(StartScan) >= rows) return {};
    const int64_t count = std::min<int64_t>(ScanLines, rows - StartScan);
    return {static_cast<int32_t>(StartScan), static_cast<int32_t>(count)};
}

// Buffer row i of the copied range holds scan line First + i (bottom-up) or
// the scan lines top row first (top-down); scan line s is bitmap row Height - 1 - s.
inline int32_t BitmapRowOf(const TBitmapImage& image, const TDibLayout& dib, const TScanRange& r, int32_t i) {
    const int32_t scan = dib.BottomUp ? r.First + i : r.First + r.Count - 1 - i;
    return image.Height() - 1 - scan;
}

size_t RowBytesOf(int32_t pixels, int bits) { return (static_cast<size_t>(pixels) * bits + 7) / 8; }

}  // namespace

int GetObject(HBITMAP Bitmap, int Size, void* Out) {
    // 24 bytes is the record with a 32-bit pointer, as callers written for it ask.
    if (!Bitmap || !Out || Size < 24) return 0;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = Bitmap->Width();
    bm.bmHeight = Bitmap->Height();
    bm.bmWidthBytes = Bitmap->Stride();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(Bitmap->BitsPerPixel());
    bm.bmBits = Bitmap->Bits();
    // A larger Size is cut to the record, so the bytes behind it stay as the caller had them.
    const int n = std::min<int>(Size, static_cast<int>(sizeof(BITMAP)));
    std::memcpy(Out, &bm, static_cast<size_t>(n));
    return n;
}

int GetDIBits(HDC, HBITMAP Bitmap, UINT StartScan, UINT ScanLines, void* Bits, BITMAPINFO* Info, UINT Usage) {
    if (!Bitmap || !Info || Usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& header = Info->bmiHeader;
    if (!Bits) {
        // Asked for the bitmap's own description only.
        if (header.biSize < sizeof(BITMAPINFOHEADER)) return 0;
        header.biWidth = Bitmap->Width();
        header.biHeight = Bitmap->Height();
        header.biPlanes = 1;
        // A depth the caller has already filled in is kept, and biSizeImage below answers for that
        // depth: a 5 by 4 bitmap asked about at 24 bits gives a stride of 16 and 64 bytes in all.
        if (header.biBitCount == 0) header.biBitCount = static_cast<WORD>(Bitmap->BitsPerPixel());
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(DibStride(header.biWidth, header.biBitCount) * header.biHeight);
        return Bitmap->Height();
    }
    TDibLayout dib;
    if (!ReadLayout(header, dib)) return 0;
    const TScanRange range = ScanRange(*Bitmap, dib, StartScan, ScanLines);
    if (range.Count == 0) return 0;

    // The caller must leave room here for the depth's full table, 256 entries at 8 bits, since
    // TableSize entries are written whatever biClrUsed says.
    auto* table = reinterpret_cast<TRGBQuad*>(reinterpret_cast<uint8_t*>(Info) + dib.HeaderSize);
    const int imageBits = Bitmap->BitsPerPixel();
    const int32_t width = std::min(dib.Width, Bitmap->Width());
    // Indices copy straight across when the DIB has at least the image's depth.
    const bool copyIndices = dib.Bits <= 8 && imageBits <= dib.Bits;
    std::vector<TRGBQuad> dibTable;
    if (dib.Bits <= 8) {
        dibTable = copyIndices ? Bitmap->ColorTable() : TBitmapImage::DefaultColorTable(dib.Bits);
        dibTable.resize(dib.TableSize);
        std::memcpy(table, dibTable.data(), dib.TableSize * sizeof(TRGBQuad));
    }

    auto* out = static_cast<uint8_t*>(Bits);
    // Non-null just for pairs of 24 and 32 bits, so it never competes with copyIndices. The
    // default fourth-byte rule applies: a 32-bit DIB gets 0 there even from an image with alpha.
    const TRowConverter direct = RowConverter(imageBits, dib.Bits);
    const size_t usedBytes = RowBytesOf(width, dib.Bits);
    ParallelFor(range.Count, kMinRowsPerThread, [&](int64_t begin, int64_t end) {
        // Allocated inside the chunk so that threads don't share it, and left empty when no row
        // needs the detour through colours.
        std::vector<uint32_t> rgb(direct || copyIndices ? 0 : static_cast<size_t>(width));
        for (int64_t i = begin; i < end; ++i) {
            const uint8_t* src = Bitmap->ScanLine(BitmapRowOf(*Bitmap, dib, range, static_cast<int32_t>(i)));
            uint8_t* dst = out + static_cast<size_t>(i) * dib.Stride;
            if (direct) {
                direct(src, dst, width);
            } else if (copyIndices && imageBits == dib.Bits) {
                std::memcpy(dst, src, usedBytes);
            } else if (copyIndices) {
                // A shallower image: each index keeps its value at the DIB's depth.
                std::memset(dst, 0, usedBytes);
                // The leftmost pixel sits in the highest bits of a byte. Going from 1 to 4 bits, a
                // source byte 0xA0 starts with the indices 1, 0, 1, 0, which become the bytes
                // 0x10, 0x10. The OR relies on the clearing above.
                for (int32_t x = 0; x < width; ++x) {
                    const unsigned index = imageBits == 1 ? (src[x >> 3] >> (7 - (x & 7))) & 1u
                                                          : (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
                    if (dib.Bits == 8) dst[x] = static_cast<uint8_t>(index);
                    else dst[x >> 1] = static_cast<uint8_t>(dst[x >> 1] | (index << ((x & 1) ? 0 : 4)));
                }
            } else {
                if (dib.Bits < 8) std::memset(dst, 0, usedBytes);
                Bitmap->GetRow(BitmapRowOf(*Bitmap, dib, range, static_cast<int32_t>(i)), 0, width, rgb.data());
                TBitmapImage::PackRow(dst, dib.Bits, TRgb16Layout::Rgb555, 0, width, rgb.data(), dibTable.data(),
                                      dibTable.size());
            }
            // Row-end filler bytes are written as zeros, so the result never depends
            // on what the buffer held before.
            if (usedBytes < dib.Stride) std::memset(dst + usedBytes, 0, dib.Stride - usedBytes);
        }
    });
    return range.Count;
}

int SetDIBits(HDC, HBITMAP Bitmap, UINT StartScan, UINT ScanLines, const void* Bits, const BITMAPINFO* Info,
              UINT Usage) {
    if (!Bitmap || !Info || !Bits || Usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& header = Info->bmiHeader;
    TDibLayout dib;
    if (!ReadLayout(header, dib)) return 0;
    const TScanRange range = ScanRange(*Bitmap, dib, StartScan, ScanLines);
    if (range.Count == 0) return 0;

    const auto* table = reinterpret_cast<const TRGBQuad*>(reinterpret_cast<const uint8_t*>(Info) + dib.HeaderSize);
    size_t tableSize = 0;
    // A count larger than the depth can index is cut, so a biClrUsed of 300 at 8 bits reads 256
    // entries.
    if (dib.Bits <= 8) tableSize = header.biClrUsed != 0 ? std::min<size_t>(header.biClrUsed, dib.TableSize) : dib.TableSize;
    const int imageBits = Bitmap->BitsPerPixel();
    const int32_t width = std::min(dib.Width, Bitmap->Width());
    // Same depth and same colours: the indices are the pixels.
    const bool sameIndices = dib.Bits <= 8 && dib.Bits == imageBits && tableSize <= Bitmap->ColorTable().size() &&
                             std::equal(table, table + tableSize, Bitmap->ColorTable().begin());
    const TRowConverter direct =
        RowConverter(dib.Bits, imageBits, Bitmap->HasAlpha() ? TFourthByte::Keep : TFourthByte::Zero);
    const auto* in = static_cast<const uint8_t*>(Bits);
    ParallelFor(range.Count, kMinRowsPerThread, [&](int64_t begin, int64_t end) {
        std::vector<uint32_t> rgb(direct || sameIndices ? 0 : static_cast<size_t>(width));
        for (int64_t i = begin; i < end; ++i) {
            const uint8_t* src = in + static_cast<size_t>(i) * dib.Stride;
            const int32_t row = BitmapRowOf(*Bitmap, dib, range, static_cast<int32_t>(i));
            uint8_t* dst = Bitmap->ScanLine(row);
            if (direct) {
                direct(src, dst, width);
            } else if (sameIndices) {
                // Only whole bytes are copied, because the last byte may also hold bitmap pixels
                // to the right of a narrower DIB. At 1 bit and width 10, one byte covers 8 pixels
                // and the other 2 go through SetRow as colours.
                const size_t whole = static_cast<size_t>(width) * dib.Bits / 8;
                std::memcpy(dst, src, whole);
                const auto done = static_cast<int32_t>(whole * 8 / dib.Bits);
                if (done < width) {
                    std::vector<uint32_t> tail(static_cast<size_t>(width - done));
                    TBitmapImage::UnpackRow(src, dib.Bits, TRgb16Layout::Rgb555, done, width - done, table, tableSize,
                                            tail.data());
                    Bitmap->SetRow(row, done, width - done, tail.data());
                }
            } else {
                TBitmapImage::UnpackRow(src, dib.Bits, TRgb16Layout::Rgb555, 0, width, table, tableSize, rgb.data());
                Bitmap->SetRow(row, 0, width, rgb.data());
            }
        }
    });
    return range.Count;
}

HWND GetFocus() { return gFocusProvider ? gFocusProvider() : nullptr; }

void SetFocusProvider(HWND (*Provider)()) { gFocusProvider = Provider; }

// One screen context per thread: a palette selected into it on one thread is
// not seen by, nor overwritten from, another.
HDC GetDC(HWND) {
    // Lives until its thread ends, so ReleaseDC has nothing to free and the pointer must not be
    // used beyond that thread.
    thread_local TDeviceContext screen;
    return &screen;
}

int ReleaseDC(HWND, HDC) { return 1; }

// Stores the pointer alone, so the palette must outlive its selection: RealizePalette reads
// through it. Passing the returned palette back restores the earlier state, and null deselects.
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool) {
    if (!DC) return nullptr;
    HPALETTE previous = DC->Palette;
    DC->Palette = Palette;
    return previous;
}

UINT RealizePalette(HDC DC) { return DC && DC->Palette ? static_cast<UINT>(DC->Palette->Entries.size()) : 0; }

}  // namespace quenlix
