#pragma once
// PNG, WebP and TIFF files that carry an orientation and an ICC profile beside
// their pixels, written by the formats' own libraries (png_set_eXIf_1 and
// png_set_iCCP, WebPMux's chunks, libtiff's tags).
#include <cstdint>
#include <string>
#include <vector>

// Pixels as PixelsOf gives them: B, G, R, A (255 opaque), top row first.
struct TPhotoPixels {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Bgra;

    bool operator==(const TPhotoPixels&) const = default;
};

// What a file carries beside its pixels.
struct TPhotoChunks {
    bool Gray = false;             // stored as one gray sample (the pixels' red)
    bool Alpha = false;            // with the pixels' alpha (straight)
    bool Cmyk = false;             // TIFF: each pixel's four bytes are C, M, Y, K samples (0 no ink)
    int Orientation = 0;           // 1 to 8; 0: none
    bool ExifSignature = false;    // WebP: the block made for Orientation starts with "Exif\0\0"
    bool ExifAfterImage = false;   // PNG: the eXIf chunk follows the image data
    std::vector<uint8_t> Exif;     // PNG, WebP: this block as written, instead of one made for Orientation
    std::vector<uint8_t> Profile;  // empty: none
    bool Tiled = false;            // TIFF: in 16 x 16 tiles (read through libtiff's RGBA reader)
};

std::string PhotoPng(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks);
std::string PhotoWebP(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks);  // lossless
std::string PhotoTiff(const TPhotoPixels& Pixels, const TPhotoChunks& Chunks);  // strips plain, tiles deflated
// A TIFF's orientation tag given another value than libtiff lets one write.
std::string WithTiffOrientationValue(std::string Tiff, uint16_t Value);

// Pixels (X, Y) of an upright picture stored under an EXIF orientation.
TPhotoPixels StoredUnder(const TPhotoPixels& Upright, int Orientation);
// An RGB matrix profile whose red colorant tag ('rXYZ') is renamed: libpng
// and the other formats take it for a profile, and Little CMS cannot convert
// with it.
std::vector<uint8_t> WithoutRedColorant(std::vector<uint8_t> Profile);
