/*
 * Holds the pixels of one picture and converts between 0x00RRGGBB values and the row layout of
 * each depth. The constructor checks the size, works out the stride, allocates the block and gives
 * indexed formats a default colour table. Pixel and row access go through the static UnpackRow and
 * PackRow, which also work on buffers outside an image, while FillSpan converts its colour once
 * and writes the bytes itself. Indexed writes store the nearest table entry's index, so a later
 * change of the table recolours pixels already stored. Setters on an image with alpha leave the
 * pixels they write opaque.
 */
#include "quenlix/framework/graphics/BitmapImage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/framework/gdi/DibStride.h"

namespace quenlix {

namespace {

inline uint32_t QuadToRgb(const TRGBQuad& q) {
    return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

inline TRGBQuad Quad(uint8_t r, uint8_t g, uint8_t b) { return TRGBQuad{b, g, r, 0}; }

// 5 or 6 bits widened to 8 by repeating the high bits, so that 0 and full scale
// map to 0 and 255 and narrowing again gives back the same value.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
// For example 32 widens to 128 | 2 = 130, and 130 >> 2 gives 32 again.
inline uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

// The layout must match the one the word was packed with: 0xF800 is 0xFF0000 in 5-6-5, but in
// 5-5-5 the top bit is ignored and red is 30, giving 0xF70000.
inline uint32_t Unpack16(uint16_t w, TRgb16Layout layout) {
    uint32_t r, g, b;
    if (layout == TRgb16Layout::Rgb565) {
        r = Widen5((w >> 11) & 31);
        g = Widen6((w >> 5) & 63);
    } else {
        r = Widen5((w >> 10) & 31);
        g = Widen5((w >> 5) & 31);
    }
    b = Widen5(w & 31);
    return (r << 16) | (g << 8) | b;
}

// Drops the low bits of each channel without rounding, so 7 becomes 0 in five bits and 255 becomes
// 31. In 5-5-5 the top bit of the word stays 0.
inline uint16_t Pack16(uint32_t rgb, TRgb16Layout layout) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (layout == TRgb16Layout::Rgb565) return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// The leftmost pixel sits in the highest bits. At 1 bit, x = 5 is read from byte 0 shifted right
// by 2; at 4 bits, an even x takes the high nibble.
inline unsigned IndexAt(const uint8_t* row, int bpp, int32_t x) {
    switch (bpp) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
        default: return row[x];
    }
}

// Below 8 bits this rewrites a byte that other pixels share, so it reads the byte first and keeps
// their bits. The byte must therefore already hold defined data.
inline void SetIndexAt(uint8_t* row, int bpp, int32_t x, unsigned index) {
    switch (bpp) {
        case 1: {
            const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
            row[x >> 3] = static_cast<uint8_t>(index & 1 ? row[x >> 3] | mask : row[x >> 3] & ~mask);
            break;
        }
        case 4: {
            const int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((index & 15u) << shift));
            break;
        }
        default: row[x] = static_cast<uint8_t>(index);
    }
}

// Remembers the last colour looked up: runs of one colour are common.
class TNearestCache {
public:
    // Keeps a pointer to the table, not a copy: the table must outlive the cache and stay
    // unchanged while it is used.
    TNearestCache(const TRGBQuad* table, size_t size) : FTable(table), FSize(size) {}
    unsigned operator()(uint32_t rgb) {
        // FRgb starts at 0, which is also black. Without FValid a first lookup of black would
        // return index 0 without searching the table.
        if (!FValid || rgb != FRgb) {
            FRgb = rgb;
            FIndex = static_cast<unsigned>(TBitmapImage::NearestIndexIn(FTable, FSize, rgb));
            FValid = true;
        }
        return FIndex;
    }

private:
    const TRGBQuad* FTable;
    size_t FSize;
    bool FValid = false;
    uint32_t FRgb = 0;
    unsigned FIndex = 0;
};

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

// Width 0 is accepted. A row of 3 pixels at 24 bits has 9 bytes of pixels and a stride of 12.
int64_t TBitmapImage::StrideFor(int32_t Width, int BitsPerPixel) {
    if (Width < 0 || Width > MaxDimension)
        throw EInvalidGraphic("Bitmap width " + std::to_string(Width) + " is out of range (0 to " +
                              std::to_string(MaxDimension) + ")");
    return DibStride(Width, BitsPerPixel);
}

// Negative sides are refused first, so the picture limits are asked only about sizes of 0 or more.
void TBitmapImage::CheckSize(int32_t Width, int32_t Height) {
    if (Width < 0 || Height < 0)
        throw EInvalidGraphic("Invalid bitmap size " + SizeText(Width, Height));
    if (!TPictureLimits::Allows(Width, Height))
        throw EInvalidGraphic("Bitmap too large: " + SizeText(Width, Height) + " pixels (" +
                              TPictureLimits::Describe() + ")");
}

TBitmapImage::TBitmapImage(int32_t Width, int32_t Height, TPixelFormat Format)
    : FWidth(Width), FHeight(Height), FFormat(Format == pfDevice || Format == pfCustom ? pf32bit : Format) {
    // Must come before the stride and the allocation, so that a refused size costs no memory.
    CheckSize(Width, Height);
    FBitsPerPixel = BitsPerPixelOf(FFormat);
    const int64_t stride = StrideFor(Width, FBitsPerPixel);
    FStride = static_cast<int32_t>(stride);
    // The product is formed in 64 bits: 65535 x 65535 pixels at 32 bits need about 17 billion
    // bytes, far beyond an int32_t.
    FSize = static_cast<size_t>(stride * Height);
    try {
        FBits = AllocatePixels(FSize);
        // A null block is turned into the same exception as a throwing allocation, so both reach
        // the handler below and surface as EOutOfMemory. So does a failure to allocate the colour
        // table.
        if (!FBits) throw std::bad_alloc();
        // Indexed rows may end inside a byte; zeroing keeps those spare bits defined.
        if (FBitsPerPixel < 8) std::memset(FBits.get(), 0, FSize);
        if (FBitsPerPixel <= 8) FColorTable = DefaultColorTable(FBitsPerPixel);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory for a bitmap of " + SizeText(Width, Height) + " pixels");
    }
}

// Ends the process instead of throwing, since a bad row is an error in the calling code and not in
// the picture. CheckRow calls it only where RowsChecked is true.
void TBitmapImage::RowOutOfRange(int32_t Row) const {
    std::fprintf(stderr, "ScanLine(%d) of a bitmap of %d x %d pixels\n", static_cast<int>(Row),
                 static_cast<int>(FWidth), static_cast<int>(FHeight));
    std::abort();
}

// The constructor gives the copy the same stride and size, so the block can be copied whole,
// padding included. The default colour table it also made is then replaced by this image's own.
std::unique_ptr<TBitmapImage> TBitmapImage::Clone() const {
    auto copy = std::make_unique<TBitmapImage>(FWidth, FHeight, FFormat);
    if (FSize != 0) std::memcpy(copy->FBits.get(), FBits.get(), FSize);
    copy->FColorTable = FColorTable;
    copy->FAlphaFormat = FAlphaFormat;
    return copy;
}

std::vector<TRGBQuad> TBitmapImage::DefaultColorTable(int BitsPerPixel) {
    std::vector<TRGBQuad> t;
    if (BitsPerPixel == 1) return {Quad(0, 0, 0), Quad(255, 255, 255)};
    if (BitsPerPixel != 4 && BitsPerPixel != 8) return t;
    t = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
         Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(192, 192, 192),
         Quad(128, 128, 128), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
         Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
    if (BitsPerPixel == 4) return t;
    static constexpr uint8_t levels[6] = {0, 51, 102, 153, 204, 255};
    // Colour (r, g, b) of the cube lands at index 16 + 36r + 6g + b: pure red, with r = 5, is
    // entry 196. Black, pure red and other corners repeat entries of the first 16, and a nearest
    // search returns the earlier one.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) t.push_back(Quad(levels[r], levels[g], levels[b]));
    // The grays run from 8 to 238 in steps of 10 and fill entries 232 to 255, which completes 16 +
    // 216 + 24 = 256.
    for (int i = 0; i < 24; ++i) {
        const auto v = static_cast<uint8_t>(8 + 10 * i);
        t.push_back(Quad(v, v, v));
    }
    return t;
}

int TBitmapImage::NearestIndexIn(const TRGBQuad* Table, size_t TableSize, uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    int best = 0;
    // Above any possible distance: the largest is 3 x 255 x 255 = 195075. The first entry is
    // therefore taken at once, while an empty table leaves index 0.
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < TableSize; ++i) {
        const int dr = Table[i].rgbRed - r, dg = Table[i].rgbGreen - g, db = Table[i].rgbBlue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

int TBitmapImage::NearestIndex(uint32_t rgb) const { return NearestIndexIn(FColorTable.data(), FColorTable.size(), rgb); }

// X0 counts pixels, not bytes, and Row points at the start of the row. The fourth byte of 32-bit
// pixels is dropped, so a caller that needs alpha must read it from the row itself.
void TBitmapImage::UnpackRow(const uint8_t* Row, int BitsPerPixel, TRgb16Layout Layout, int32_t X0, int32_t Count,
                             const TRGBQuad* Table, size_t TableSize, uint32_t* Out) {
    switch (BitsPerPixel) {
        case 32: {
            const uint8_t* p = Row + static_cast<size_t>(X0) * 4;
            for (int32_t i = 0; i < Count; ++i, p += 4)
                Out[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            break;
        }
        case 24: {
            const uint8_t* p = Row + static_cast<size_t>(X0) * 3;
            for (int32_t i = 0; i < Count; ++i, p += 3)
                Out[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            break;
        }
        case 16: {
            const uint8_t* p = Row + static_cast<size_t>(X0) * 2;
            // The word is put together from single bytes, so the row needs no 2-byte alignment and
            // the result does not depend on the machine's byte order.
            for (int32_t i = 0; i < Count; ++i, p += 2)
                Out[i] = Unpack16(static_cast<uint16_t>(p[0] | (p[1] << 8)), Layout);
            break;
        }
        default:
            for (int32_t i = 0; i < Count; ++i) {
                const unsigned index = IndexAt(Row, BitsPerPixel, X0 + i);
                Out[i] = index < TableSize ? QuadToRgb(Table[index]) : 0u;
            }
    }
}

// Bits 24 to 31 of the values are ignored in every direct-colour depth. Writing 32-bit pixels
// clears their fourth byte, which SetRow makes up for when that byte is alpha.
void TBitmapImage::PackRow(uint8_t* Row, int BitsPerPixel, TRgb16Layout Layout, int32_t X0, int32_t Count,
                           const uint32_t* In, const TRGBQuad* Table, size_t TableSize) {
    switch (BitsPerPixel) {
        case 32: {
            uint8_t* p = Row + static_cast<size_t>(X0) * 4;
            for (int32_t i = 0; i < Count; ++i, p += 4) {
                p[0] = static_cast<uint8_t>(In[i]);
                p[1] = static_cast<uint8_t>(In[i] >> 8);
                p[2] = static_cast<uint8_t>(In[i] >> 16);
                p[3] = 0;
            }
            break;
        }
        case 24: {
            uint8_t* p = Row + static_cast<size_t>(X0) * 3;
            for (int32_t i = 0; i < Count; ++i, p += 3) {
                p[0] = static_cast<uint8_t>(In[i]);
                p[1] = static_cast<uint8_t>(In[i] >> 8);
                p[2] = static_cast<uint8_t>(In[i] >> 16);
            }
            break;
        }
        case 16: {
            uint8_t* p = Row + static_cast<size_t>(X0) * 2;
            for (int32_t i = 0; i < Count; ++i, p += 2) {
                const uint16_t w = Pack16(In[i], Layout);
                p[0] = static_cast<uint8_t>(w);
                p[1] = static_cast<uint8_t>(w >> 8);
            }
            break;
        }
        default: {
            // The cache lives for one call only, so a table edited between two calls cannot leave
            // a stale index behind.
            TNearestCache nearest(Table, TableSize);
            for (int32_t i = 0; i < Count; ++i) SetIndexAt(Row, BitsPerPixel, X0 + i, nearest(In[i]));
        }
    }
}

void TBitmapImage::GetRow(int32_t Y, int32_t X0, int32_t Count, uint32_t* Out) const {
    UnpackRow(ScanLine(Y), FBitsPerPixel, Rgb16Layout(), X0, Count, FColorTable.data(), FColorTable.size(), Out);
}

void TBitmapImage::SetRow(int32_t Y, int32_t X0, int32_t Count, const uint32_t* In) {
    PackRow(ScanLine(Y), FBitsPerPixel, Rgb16Layout(), X0, Count, In, FColorTable.data(), FColorTable.size());
    // PackRow has just written 0 there, which would make the pixels fully transparent. The step of
    // 4 bytes holds because SetAlphaFormat lets only 32-bit images carry alpha.
    if (HasAlpha()) {
        uint8_t* p = ScanLine(Y) + static_cast<size_t>(X0) * 4 + 3;
        for (int32_t i = 0; i < Count; ++i, p += 4) *p = 255;
    }
}

uint32_t TBitmapImage::GetRGB(int32_t x, int32_t y) const {
    uint32_t rgb;
    GetRow(y, x, 1, &rgb);
    return rgb;
}

void TBitmapImage::SetRGB(int32_t x, int32_t y, uint32_t rgb) { SetRow(y, x, 1, &rgb); }

void TBitmapImage::FillSpan(int32_t y, int32_t x0, int32_t x1, uint32_t rgb) {
    // An empty or reversed span returns before the row is looked up, so its y is not checked
    // either. The span is not clipped: x0 and x1 must lie within the row.
    if (x1 <= x0) return;
    uint8_t* row = ScanLine(y);
    const int32_t n = x1 - x0;
    switch (FBitsPerPixel) {
        case 32: {
            // B, G, R, then 0 (or opaque alpha) in memory
            const uint32_t v = (rgb & 0xFFFFFFu) | (HasAlpha() ? 0xFF000000u : 0u);
            // Rows start on 4-byte boundaries: whole words, which the compiler stores in vectors.
            std::fill_n(reinterpret_cast<uint32_t*>(row) + x0, n, v);
            break;
        }
        case 24: {
            const auto b = static_cast<uint8_t>(rgb), g = static_cast<uint8_t>(rgb >> 8),
                       r = static_cast<uint8_t>(rgb >> 16);
            uint8_t* p = row + static_cast<size_t>(x0) * 3;
            for (int32_t i = 0; i < n; ++i, p += 3) {
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
            break;
        }
        case 16: {
            const uint16_t w = Pack16(rgb, Rgb16Layout());
            uint8_t* p = row + static_cast<size_t>(x0) * 2;
            for (int32_t i = 0; i < n; ++i, p += 2) {
                p[0] = static_cast<uint8_t>(w);
                p[1] = static_cast<uint8_t>(w >> 8);
            }
            break;
        }
        default: {
            // One search serves the whole span. At 8 bits an index is a whole byte and memset can
            // store it; smaller depths go pixel by pixel to keep neighbours in shared bytes.
            const auto index = static_cast<unsigned>(NearestIndex(rgb));
            if (FBitsPerPixel == 8) {
                std::memset(row + x0, static_cast<int>(index), static_cast<size_t>(n));
            } else {
                for (int32_t x = x0; x < x1; ++x) SetIndexAt(row, FBitsPerPixel, x, index);
            }
        }
    }
}

// Works row by row and leaves the padding alone. On an indexed image the nearest entry is searched
// again for each row.
void TBitmapImage::Fill(uint32_t rgb) {
    for (int32_t y = 0; y < FHeight; ++y) FillSpan(y, 0, FWidth, rgb);
}

}  // namespace quenlix
