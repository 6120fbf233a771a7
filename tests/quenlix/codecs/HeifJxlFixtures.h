#pragma once
// HEIF and JPEG XL files made in the tests through libheif's and libjxl's own
// encoders, with the pixels the same libraries decode from them (B, G, R, A;
// A 255 without alpha), upright as the library turns them.
#include <cstdint>
#include <string>
#include <vector>

#include "CodecFixtures.h"

enum class THeifFixtureCodec { Hevc, Av1 };

struct THeifFixtureKind {
    THeifFixtureCodec Codec = THeifFixtureCodec::Hevc;
    bool Alpha = false;
    int Bits = 8;              // 8, or 10 (YCbCr 4:2:2, alpha of the same depth, HEVC only: aom refuses a 10-bit alpha image; to 8 by rounding)
    int Orientation = 1;       // 1 to 8: written as irot and imir boxes
    int ExifOrientation = 0;   // an EXIF block with this orientation, or none
    int Primaries = 1;         // nclx primaries (1 BT.709, 12 Display P3)
    int Transfer = 13;         // nclx transfer characteristics (13 sRGB, 16 PQ, 18 HLG)
    bool P3Profile = false;    // a Display P3 ICC profile instead of nclx
    int32_t Width = 64, Height = 48;
    int Seed = 0;              // shifts the picture, for tiles that differ
};

TFixture MakeHeif(const THeifFixtureKind& Kind);
// The pixels libheif decodes from a file: 8-bit RGB(A), or deeper samples
// scaled to 8 bits with rounding.
TFixture DecodeHeifAsLibrary(const std::string& Bytes);

// The samples libheif decodes from a file as interleaved RGB(A) of the file's
// depth, before any scaling: Bits, and per pixel R, G, B (and A).
struct THeifSamples {
    int Bits = 8;
    int Channels = 3;
    std::vector<uint16_t> Values;
};
THeifSamples DecodeHeifSamples(const std::string& Bytes);

// Tiles of TileWidth x TileHeight encoded one by one with x265, put into a
// grid of Columns x Rows by hand (libheif of this version writes no grids).
TFixture MakeHeifGrid(int Columns, int Rows, int32_t TileWidth, int32_t TileHeight);

// Hand-built hostile files: 10,000 image items; a 256 x 256-tile grid stating
// 65536 x 65536 pixels; one image whose ispe states 60000 x 60000.
std::string HeifWithManyItems(int Items);
std::string HeifHugeGrid();
std::string HeifHugeIspe(uint32_t Width, uint32_t Height);

struct TJxlFixtureKind {
    bool Lossless = false;
    bool Alpha = false;
    int Orientation = 1;   // the codestream's orientation field
    int Bits = 8;          // 8 or 16 bits per sample, or 32: float samples
    // The colour: sRGB; Display P3 by an embedded ICC profile or by the
    // codestream's colour encoding; or PQ or HLG (with sRGB's or BT.2020's primaries).
    enum TColor { Srgb, P3Icc, P3Encoding, Pq, Hlg } Color = Srgb;
    bool Bt2020 = false;
    // Instead of the pixels: a baseline JPEG of the same picture, recompressed.
    bool FromJpeg = false;
    int32_t Width = 64, Height = 48;
    // Metadata boxes after the codestream, as given (the Exif box's offset
    // included); Brotli-compressed ("brob") when CompressBoxes.
    std::vector<uint8_t> ExifBox = {};
    std::vector<uint8_t> XmpBox = {};
    bool CompressBoxes = false;
};

TFixture MakeJxl(const TJxlFixtureKind& Kind);
// The pixels libjxl decodes from a file as 8-bit RGBA, turned upright by the
// library when Upright, else as stored; in the file's own colours (no
// conversion is asked for).
TFixture DecodeJxlAsLibrary(const std::string& Bytes, bool Upright);
// The same as 16-bit R, G, B, A samples, upright.
std::vector<uint16_t> DecodeJxlSamples(const std::string& Bytes);

// Display P3 (D65, sRGB curve) as an ICC profile made by Little CMS, and
// 8-bit B, G, R, A pixels converted from it to sRGB (perceptual, as Little
// CMS falls back for matrix profiles), alpha untouched.
std::vector<uint8_t> DisplayP3Profile();
std::vector<uint8_t> ConvertP3ToSrgb(const std::vector<uint8_t>& Pixels);
// The same for BT.2020's primaries (D65) with sRGB's curve: what tone-mapped
// BT.2020 pixels are in.
std::vector<uint8_t> Bt2020SrgbCurveProfile();
std::vector<uint8_t> ConvertToSrgb(const std::vector<uint8_t>& Pixels, const std::vector<uint8_t>& Profile);
