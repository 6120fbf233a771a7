#pragma once
// Picture files made in the tests by the formats' own libraries, with the
// pixels they hold computed beside them (B, G, R, A; A is 255 where the file
// has no transparency).
#include <cstdint>
#include <string>
#include <vector>

struct TFixture {
    std::string Bytes;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // B, G, R, A per pixel, top row first
    bool HasAlpha = false;
};

struct TPngKind {
    const char* Name;
    int ColorType;  // PNG_COLOR_TYPE_*
    int BitDepth;
    bool Interlaced;
    bool Trns;  // a tRNS chunk (palette alphas, or one gray or RGB colour)
};

TFixture MakePng(const TPngKind& Kind, int32_t Width = 13, int32_t Height = 9);
// Pixels (B, G, R, A per pixel) written by libpng alone with its default filters
// and zlib level, as 8-bit RGBA, or RGB without the alpha bytes.
std::string PlainLibpngPng(const std::vector<uint8_t>& Pixels, int32_t Width, int32_t Height, bool Alpha);
// A GIF of W x H with a 4-colour table; index 3 is transparent when Transparent.
TFixture MakeGif(bool Transparent, bool Interlaced, int32_t Width = 11, int32_t Height = 7);
// A lossless WebP with alpha.
TFixture MakeLosslessWebP(int32_t Width = 10, int32_t Height = 6);
// An RGB (or RGBA, unassociated) TIFF of 8 or 16 bits per sample, deflate.
TFixture MakeTiff(int BitsPerSample, bool Alpha, int32_t Width = 12, int32_t Height = 5);
// A gray TIFF of 8 or 16 bits.
TFixture MakeGrayTiff(int BitsPerSample, int32_t Width = 12, int32_t Height = 5);

// The image's pixels as B, G, R, A (A 255 for a bitmap without alpha).
namespace quenlix {
class TBitmap;
}  // namespace quenlix

using namespace quenlix;
std::vector<uint8_t> PixelsOf(const TBitmap& Bitmap);
// A bitmap with straight alpha, every pixel's colour and alpha varying.
void FillWithAlpha(TBitmap& Bitmap, int32_t Width, int32_t Height);
