#pragma once
// Small picture files built in the tests: builders for BMP and ICO files on
// the library's little-endian writers, so every case states its own bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quenlix/framework/classes/LittleEndian.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/BitmapImage.h"

using namespace quenlix;

using TBytes = std::vector<uint8_t>;

// What LittleEndian.h lacks: single bytes, byte runs, and a dword written in place.
inline void PutU8(TBytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
inline void PutBytes(TBytes& b, const TBytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void SetU32(TBytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rows of pixel values in file order, each packed at Bits per pixel (1, 4, 8:
// indices; 16: words; 24: 0xRRGGBB as B, G, R; 32: dwords) and padded to 4 bytes.
inline TBytes PackRows(int Bits, const std::vector<std::vector<uint32_t>>& Rows) {
    TBytes out;
    for (const auto& row : Rows) {
        TBytes packed((row.size() * Bits + 31) / 32 * 4, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const uint32_t v = row[x];
            switch (Bits) {
                case 1: packed[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                case 4: packed[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: packed[x] = static_cast<uint8_t>(v); break;
                case 16:
                    packed[2 * x] = static_cast<uint8_t>(v);
                    packed[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                    break;
                case 24:
                    for (int i = 0; i < 3; ++i) packed[3 * x + i] = static_cast<uint8_t>(v >> (8 * i));
                    break;
                case 32:
                    for (int i = 0; i < 4; ++i) packed[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
                    break;
            }
        }
        PutBytes(out, packed);
    }
    return out;
}

struct TBmpSpec {
    uint32_t HeaderSize = 40;  // 12 (OS/2 core), 40, 108 (V4), 124 (V5)
    int32_t Width = 1;
    int32_t Height = 1;  // negative: top-down
    uint32_t BitCount = 24;
    uint32_t Compression = 0;
    std::vector<uint32_t> Masks;     // after a 40-byte header, inside V4/V5 headers
    std::vector<uint32_t> Table;     // 0xRRGGBB entries
    uint32_t ColorsUsed = 0;
    TBytes Pixels;
    std::optional<uint32_t> OffBits;  // default: right after the colour table
};

// The 40-byte header and the later versions share their first 40 bytes.
inline TBytes BuildDibHeader(const TBmpSpec& s, uint32_t ImageSize) {
    TBytes b;
    PutU32(b, s.HeaderSize);
    if (s.HeaderSize == 12) {
        PutU16(b, static_cast<uint32_t>(s.Width));
        PutU16(b, static_cast<uint32_t>(s.Height));
        PutU16(b, 1);
        PutU16(b, s.BitCount);
        return b;
    }
    PutU32(b, static_cast<uint32_t>(s.Width));
    PutU32(b, static_cast<uint32_t>(s.Height));
    PutU16(b, 1);
    PutU16(b, s.BitCount);
    PutU32(b, s.Compression);
    PutU32(b, ImageSize);
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, s.ColorsUsed);
    PutU32(b, 0);
    if (s.HeaderSize > 40) {
        for (size_t i = 0; i < 4; ++i) PutU32(b, i < s.Masks.size() ? s.Masks[i] : 0);
        while (b.size() < s.HeaderSize) PutU8(b, 0);
    }
    return b;
}

inline TBytes BuildColorTable(const TBmpSpec& s) {
    TBytes b;
    for (uint32_t rgb : s.Table) {
        PutU8(b, rgb);
        PutU8(b, rgb >> 8);
        PutU8(b, rgb >> 16);
        if (s.HeaderSize != 12) PutU8(b, 0);
    }
    return b;
}

inline TBytes BuildBmp(const TBmpSpec& s) {
    TBytes dib = BuildDibHeader(s, static_cast<uint32_t>(s.Pixels.size()));
    if (s.HeaderSize == 40)
        for (uint32_t m : s.Masks) PutU32(dib, m);
    PutBytes(dib, BuildColorTable(s));
    const uint32_t offBits = s.OffBits.value_or(static_cast<uint32_t>(14 + dib.size()));
    TBytes file;
    PutU8(file, 'B');
    PutU8(file, 'M');
    PutU32(file, static_cast<uint32_t>(14 + dib.size() + s.Pixels.size()));
    PutU32(file, 0);
    PutU32(file, offBits);
    PutBytes(file, dib);
    PutBytes(file, s.Pixels);
    return file;
}

// One image of an icon: the header's height counts the colour rows and the
// mask rows. Rows of both are in file order (bottom-up); Mask holds 0 or 1.
inline TBytes BuildIconImage(int32_t Width, int32_t Height, uint32_t Bits, const std::vector<uint32_t>& Table,
                             const std::vector<std::vector<uint32_t>>& Colors,
                             const std::vector<std::vector<uint32_t>>& Mask) {
    TBmpSpec s;
    s.Width = Width;
    s.Height = 2 * Height;
    s.BitCount = Bits;
    s.Table = Table;
    if (Bits <= 8 && Table.size() < (size_t{1} << Bits)) s.ColorsUsed = static_cast<uint32_t>(Table.size());
    TBytes b = BuildDibHeader(s, 0);
    PutBytes(b, BuildColorTable(s));
    PutBytes(b, PackRows(static_cast<int>(Bits), Colors));
    PutBytes(b, PackRows(1, Mask));
    return b;
}

inline TBytes BuildIco(const std::vector<TBytes>& Images) {
    TBytes b;
    PutU16(b, 0);
    PutU16(b, 1);
    PutU16(b, static_cast<uint32_t>(Images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * Images.size());
    for (const TBytes& image : Images) {
        // The directory's own size fields are left 0, as many writers do.
        for (int i = 0; i < 4; ++i) PutU8(b, 0);
        PutU16(b, 1);
        PutU16(b, 0);
        PutU32(b, static_cast<uint32_t>(image.size()));
        PutU32(b, offset);
        offset += static_cast<uint32_t>(image.size());
    }
    for (const TBytes& image : Images) PutBytes(b, image);
    return b;
}

inline void LoadBytes(TMemoryStream& Stream, const TBytes& Bytes) {
    Stream.Clear();
    if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Stream.SetPosition(0);
}

// The image's pixels as 0x00RRGGBB, row by row from the top.
inline std::vector<uint32_t> PixelsOf(const TBitmapImage& Image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < Image.Height(); ++y)
        for (int32_t x = 0; x < Image.Width(); ++x) out.push_back(Image.GetRGB(x, y));
    return out;
}
