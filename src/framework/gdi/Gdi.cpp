/*
 * Implements a few GDI calls on top of TBitmapImage and one shared device context. GetDIBits and
 * SetDIBits work alike: the header is checked into a layout, the request is cut to the scan lines
 * both sides hold, and the rows are converted in parallel. Each row takes the cheapest route that
 * fits: a direct copier for 24 and 32 bits, a copy of indices where the colour tables allow it, or
 * a detour through 32-bit colours. Bad arguments are answered with 0 or null.
 */
#include "Gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "DeviceContext.h"
#include "../classes/ParallelFor.h"
#include "../graphics/BitmapImage.h"

namespace {

HWND (*gFocusProvider)() = nullptr;

// Rows per thread below which splitting costs more than it saves.
constexpr int64_t kMinRowsPerThread = 256;

// A DIB header in checked form. HeaderSize comes from biSize, which may exceed the plain header,
// and tells where the colour table starts.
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
    // The lower bound is tested before the height is negated below, so the negation cannot
    // overflow.
    if (h.biWidth > TBitmapImage::MaxDimension || h.biHeight > TBitmapImage::MaxDimension ||
        h.biHeight < -TBitmapImage::MaxDimension)
        return false;
    out.Width = h.biWidth;
    out.Height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    out.BottomUp = h.biHeight > 0;
    out.Bits = h.biBitCount;
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    out.Stride = static_cast<size_t>((static_cast<int64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4);
    out.TableSize = h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0;
    out.HeaderSize = h.biSize;
    return true;
}

// The rows both sides hold: scan lines count from the bottom row of the bitmap.
struct TScanRange {
    int32_t First = 0;  // first scan line copied
    int32_t Count = 0;
};

// Cuts the request to the scan lines present on both sides. With 100 rows each, StartScan 90 and
// ScanLines 20 give First 90 and Count 10; a start at or past the end gives Count 0, and the
// callers return 0. The 64-bit arithmetic keeps large unsigned arguments from wrapping.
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

// 4 pixels B,G,R,X to 12 bytes B,G,R at a time.
void Row32To24(const uint8_t* s, uint8_t* d, int32_t n) {
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, s += 16, d += 12) {
        uint32_t p0, p1, p2, p3;
        std::memcpy(&p0, s, 4);
        std::memcpy(&p1, s + 4, 4);
        std::memcpy(&p2, s + 8, 4);
        std::memcpy(&p3, s + 12, 4);
        // The shifts rely on little-endian order: p0's three colour bytes fill the low part of w0,
        // and its top byte takes the first byte of p1, whose other two open w1. The fourth byte of
        // each pixel is dropped.
        const uint32_t w0 = (p0 & 0xFFFFFFu) | (p1 << 24);
        const uint32_t w1 = ((p1 >> 8) & 0xFFFFu) | (p2 << 16);
        const uint32_t w2 = ((p2 >> 16) & 0xFFu) | (p3 << 8);
        std::memcpy(d, &w0, 4);
        std::memcpy(d + 4, &w1, 4);
        std::memcpy(d + 8, &w2, 4);
    }
    for (; x < n; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void Row24To32(const uint8_t* s, uint8_t* d, int32_t n) {
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, s += 12, d += 16) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, s, 4);
        std::memcpy(&w1, s + 4, 4);
        std::memcpy(&w2, s + 8, 4);
        // The reverse regrouping: p1 joins the top byte of w0 to the low two bytes of w1. Masks
        // and shifts leave each pixel's fourth byte zero.
        const uint32_t p0 = w0 & 0xFFFFFFu;
        const uint32_t p1 = (w0 >> 24) | ((w1 & 0xFFFFu) << 8);
        const uint32_t p2 = (w1 >> 16) | ((w2 & 0xFFu) << 16);
        const uint32_t p3 = w2 >> 8;
        std::memcpy(d, &p0, 4);
        std::memcpy(d + 4, &p1, 4);
        std::memcpy(d + 8, &p2, 4);
        std::memcpy(d + 12, &p3, 4);
    }
    for (; x < n; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
}

#if defined(__x86_64__)
// The same conversions sixteen pixels at a time with byte shuffles. SSSE3 is
// checked at run time because the build targets the x86-64 baseline.
__attribute__((target("ssse3"))) void Row32To24Ssse3(const uint8_t* s, uint8_t* d, int32_t n) {
    // An index of -1 makes the shuffle write a zero, so each block holds 12 colour bytes and then
    // 4 zeros, and neighbours can be joined with OR.
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 16 <= n; x += 16, s += 64, d += 48) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), pack);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), pack);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)), pack);
        const __m128i e = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48)), pack);
        // Four 12-byte blocks fill three 16-byte stores: 12 bytes of a and 4 of b, then 8 of b and
        // 8 of c, then 4 of c and 12 of e.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
    }
    // Up to 15 pixels remain; s and d already point at the first of them.
    Row32To24(s, d, n - x);
}

__attribute__((target("ssse3"))) void Row24To32Ssse3(const uint8_t* s, uint8_t* d, int32_t n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int32_t x = 0;
    for (; x + 16 <= n; x += 16, s += 48, d += 64) {
        const __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        // The 12-byte groups start at bytes 0, 12, 24 and 36 of the 48 loaded. The second and
        // third straddle two loads, so alignr joins them; the last starts 4 bytes into in2.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(in0, spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(_mm_alignr_epi8(in1, in0, 12), spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_shuffle_epi8(_mm_alignr_epi8(in2, in1, 8), spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48), _mm_shuffle_epi8(_mm_srli_si128(in2, 4), spread));
    }
    Row24To32(s, d, n - x);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Not a plain copy: the fourth byte becomes zero whatever the source holds.
void Row32To32(const uint8_t* s, uint8_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x, s += 4, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
}

void CopyBytes(const uint8_t* s, uint8_t* d, size_t n) { std::memcpy(d, s, n); }

// Picks a straight row copier when both sides are 24 or 32 bits.
using TRowCopier = void (*)(const uint8_t*, uint8_t*, int32_t);
// Gives null for other pairs, such as those with 16 bits or a colour table, and the callers then
// choose another route. The copier's count is in pixels, not bytes.
TRowCopier DirectCopier(int fromBits, int toBits) {
#if defined(__x86_64__)
    if (fromBits == 32 && toBits == 24) return HasSsse3() ? Row32To24Ssse3 : Row32To24;
    if (fromBits == 24 && toBits == 32) return HasSsse3() ? Row24To32Ssse3 : Row24To32;
#else
    if (fromBits == 32 && toBits == 24) return Row32To24;
    if (fromBits == 24 && toBits == 32) return Row24To32;
#endif
    if (fromBits == 32 && toBits == 32) return Row32To32;
    if (fromBits == 24 && toBits == 24) return [](const uint8_t* s, uint8_t* d, int32_t n) {
            CopyBytes(s, d, static_cast<size_t>(n) * 3);
        };
    return nullptr;
}

// Bytes that hold pixels, without the row padding: 5 pixels at 4 bits are 20 bits, so 3 bytes.
size_t RowBytesOf(int32_t pixels, int bits) { return (static_cast<size_t>(pixels) * bits + 7) / 8; }

}  // namespace

// A buffer shorter than BITMAP receives only its leading bytes; the result is the number of bytes
// written.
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
    const int n = std::min<int>(Size, static_cast<int>(sizeof(BITMAP)));
    std::memcpy(Out, &bm, static_cast<size_t>(n));
    return n;
}

// Without Bits only the header is filled in and the bitmap's height returned. With Bits, row 0 of
// the buffer is the first row of the requested range, not of the whole bitmap, and the result
// counts the scan lines copied.
int GetDIBits(HDC, HBITMAP Bitmap, UINT StartScan, UINT ScanLines, void* Bits, BITMAPINFO* Info, UINT Usage) {
    if (!Bitmap || !Info || Usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& header = Info->bmiHeader;
    if (!Bits) {
        // Asked for the bitmap's own description only.
        if (header.biSize < sizeof(BITMAPINFOHEADER)) return 0;
        header.biWidth = Bitmap->Width();
        header.biHeight = Bitmap->Height();
        header.biPlanes = 1;
        // A depth set by the caller is kept, and biSizeImage is then worked out for that depth.
        if (header.biBitCount == 0) header.biBitCount = static_cast<WORD>(Bitmap->BitsPerPixel());
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(((static_cast<int64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4) *
                                                header.biHeight);
        return Bitmap->Height();
    }
    TDibLayout dib;
    if (!ReadLayout(header, dib)) return 0;
    const TScanRange range = ScanRange(*Bitmap, dib, StartScan, ScanLines);
    if (range.Count == 0) return 0;

    // Info needs room after its header for the full table, 256 entries at 8 bits, whatever
    // biClrUsed says.
    auto* table = reinterpret_cast<TRGBQuad*>(reinterpret_cast<uint8_t*>(Info) + dib.HeaderSize);
    const int imageBits = Bitmap->BitsPerPixel();
    const int32_t width = std::min(dib.Width, Bitmap->Width());
    // Indices copy straight across when the DIB has at least the image's depth.
    const bool copyIndices = dib.Bits <= 8 && imageBits <= dib.Bits;
    std::vector<TRGBQuad> dibTable;
    if (dib.Bits <= 8) {
        // Copied indices need the bitmap's own colours, which the resize fits to the DIB's table
        // size. Otherwise the pixels are packed against the default table, so that one is handed
        // to the caller.
        dibTable = copyIndices ? Bitmap->ColorTable() : TBitmapImage::DefaultColorTable(dib.Bits);
        dibTable.resize(dib.TableSize);
        std::memcpy(table, dibTable.data(), dib.TableSize * sizeof(TRGBQuad));
    }

    auto* out = static_cast<uint8_t*>(Bits);
    const TRowCopier direct = DirectCopier(imageBits, dib.Bits);
    // Covers the shared width only. When the DIB is wider than the image, the zero fill at the
    // row's end clears the extra columns too.
    const size_t usedBytes = RowBytesOf(width, dib.Bits);
    ParallelFor(range.Count, kMinRowsPerThread, [&](int64_t begin, int64_t end) {
        // Each chunk has its own scratch row, so threads do not share one; it stays empty on the
        // direct and index routes.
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
                for (int32_t x = 0; x < width; ++x) {
                    // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1
                    // shifted right by 5; at 4 bits, an even x reads the upper half.
                    const unsigned index = imageBits == 1 ? (src[x >> 3] >> (7 - (x & 7))) & 1u
                                                          : (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
                    if (dib.Bits == 8) dst[x] = static_cast<uint8_t>(index);
                    else dst[x >> 1] = static_cast<uint8_t>(dst[x >> 1] | (index << ((x & 1) ? 0 : 4)));
                }
            } else {
                if (dib.Bits < 8) std::memset(dst, 0, usedBytes);
                Bitmap->GetRow(BitmapRowOf(*Bitmap, dib, range, static_cast<int32_t>(i)), 0, width, rgb.data());
                TBitmapImage::PackRow(dst, dib.Bits, false, 0, width, rgb.data(), dibTable.data(), dibTable.size());
            }
            // Row-end filler bytes are written as zeros, so the result never depends
            // on what the buffer held before.
            if (usedBytes < dib.Stride) std::memset(dst + usedBytes, 0, dib.Stride - usedBytes);
        }
    });
    return range.Count;
}

// Pixels outside the shared rows and width keep their values. Returns the number of scan lines
// written, or 0 when the arguments are refused.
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
    // Here biClrUsed may shorten the table, with 0 meaning full; a count above TableSize is cut to
    // it.
    if (dib.Bits <= 8) tableSize = header.biClrUsed != 0 ? std::min<size_t>(header.biClrUsed, dib.TableSize) : dib.TableSize;
    const int imageBits = Bitmap->BitsPerPixel();
    const int32_t width = std::min(dib.Width, Bitmap->Width());
    // Same depth and same colours: the indices are the pixels.
    const bool sameIndices = dib.Bits <= 8 && dib.Bits == imageBits && tableSize <= Bitmap->ColorTable().size() &&
                             std::equal(table, table + tableSize, Bitmap->ColorTable().begin());
    const TRowCopier direct = DirectCopier(dib.Bits, imageBits);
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
                // Only whole bytes are copied. At 1 bit and width 13, one byte covers 8 pixels and
                // the other 5 go through SetRow, because copying the second byte would also
                // overwrite the 3 pixels after them in a wider bitmap.
                const size_t whole = static_cast<size_t>(width) * dib.Bits / 8;
                std::memcpy(dst, src, whole);
                const auto done = static_cast<int32_t>(whole * 8 / dib.Bits);
                if (done < width) {
                    std::vector<uint32_t> tail(static_cast<size_t>(width - done));
                    TBitmapImage::UnpackRow(src, dib.Bits, false, done, width - done, table, tableSize, tail.data());
                    Bitmap->SetRow(row, done, width - done, tail.data());
                }
            } else {
                TBitmapImage::UnpackRow(src, dib.Bits, false, 0, width, table, tableSize, rgb.data());
                Bitmap->SetRow(row, 0, width, rgb.data());
            }
        }
    });
    return range.Count;
}

HWND GetFocus() { return gFocusProvider ? gFocusProvider() : nullptr; }

void SetFocusProvider(HWND (*Provider)()) { gFocusProvider = Provider; }

// One static context serves every window, so a palette selected through one result is seen through
// the next.
HDC GetDC(HWND) {
    static TDeviceContext screen;
    return &screen;
}

int ReleaseDC(HWND, HDC) { return 1; }

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL) {
    if (!DC) return nullptr;
    // Returning the old palette lets the caller put it back. The context keeps just the pointer,
    // so a palette must stay alive while selected.
    HPALETTE previous = DC->Palette;
    DC->Palette = Palette;
    return previous;
}

// Changes nothing: it reports the selected palette's entry count, or 0 without a context or
// palette.
UINT RealizePalette(HDC DC) { return DC && DC->Palette ? static_cast<UINT>(DC->Palette->Entries.size()) : 0; }
