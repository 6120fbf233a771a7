/*
 * Compares the decoded size of a page's tile or strip with what the page itself could need, before
 * that memory is asked for. The limit is counted in pixels, then turned into bytes with the page's
 * own sample layout. The allocation cap shares the same minimum block, so a small block the check
 * accepts is not ruled out by low picture limits.
 */
#include "quenlix/codecs/TiffBlockLimit.h"

#include <algorithm>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/TiffLibrary.h"

namespace quenlix {

namespace {
constexpr int64_t FreeBlockPixels = int64_t{512} * 512;
// 17 gives 32 / 16 * 16 = 32, and 16 stays 16. The sum is made in 64 bits, so a width near the top
// of its range does not wrap.
int64_t RoundUp16(uint32_t V) { return (int64_t{V} + 15) / 16 * 16; }
}  // namespace

int64_t TiffBlockPixelLimit(uint32_t Width, uint32_t Height) {
    return std::max(RoundUp16(Width) * RoundUp16(Height), FreeBlockPixels);
}

void CheckTiffBlocks(TIFF* Tiff, uint32_t Width, uint32_t Height) {
    uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
    LibTiff().TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    LibTiff().TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    LibTiff().TIFFGetFieldDefaulted(Tiff, TIFFTAG_PLANARCONFIG, &planar);
    // A block of separate planes holds one sample a pixel.
    const int64_t blockSamples = planar == PLANARCONFIG_SEPARATE ? 1 : samples;
    // Bits are rounded up to whole bytes: three 8-bit samples give 3, or 1 in separate planes, and
    // one 1-bit sample gives 1. A 1000 x 600 RGB page may thus have blocks of 1008 * 608 * 3 =
    // 1838592 bytes.
    const int64_t bytesPerPixel = std::max<int64_t>((int64_t{bits} * blockSamples + 7) / 8, 1);
    const bool tiled = LibTiff().TIFFIsTiled(Tiff) != 0;
    // libtiff's own figure: it counts the tile depth and chroma subsampling as it will.
    const uint64_t bytes = tiled ? LibTiff().TIFFTileSize64(Tiff) : LibTiff().TIFFStripSize64(Tiff);
    const int64_t limit = TiffBlockPixelLimit(Width, Height) * bytesPerPixel;
    if (bytes > static_cast<uint64_t>(limit))
        throw EInvalidGraphic(std::string("Invalid TIFF file: a ") + (tiled ? "tile" : "strip") + " of " +
                              std::to_string(bytes) + " bytes is larger than a page of " + std::to_string(Width) +
                              " x " + std::to_string(Height) + " pixels needs");
}

tmsize_t TiffAllocationCap() {
    return static_cast<tmsize_t>(std::max(TPictureLimits::MaxPixels(), FreeBlockPixels) * 4);
}

}  // namespace quenlix
