#pragma once
// TTiffReader: the first page of a TIFF file in memory as a 32-bit image of
// blue, green, red and alpha (or 0 without alpha), and what it says about
// showing them: its orientation tag and ICC profile.
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/codecs/TiffMemoryFile.h"
#include "quenlix/color/ColorInput.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

class TSrgbTransform;

class TTiffReader {
public:
    explicit TTiffReader(std::vector<uint8_t> Bytes);
    // The pixels in their stored order, whatever the orientation tag says. A
    // page whose ColorInput is CMYK is converted with Cmyk when one is given
    // (else by libtiff's plain formula, as every other CMYK page).
    std::shared_ptr<TBitmapImage> ReadFirstPage(const TSrgbTransform* Cmyk = nullptr);
    // The first page's orientation tag (0 without one) and ICC profile.
    TPhotoMetadata Metadata() const;
    // What a profile of the first page applies to: gray pages' levels
    // (replicated in the pixels), the samples of 8-bit CMYK pages in strips
    // (0 no ink), else RGB pixels.
    TColorInput ColorInput() const;

private:
    struct TLayout {
        uint16_t Bits = 1, Samples = 1, Photometric = PHOTOMETRIC_MINISBLACK, Planar = PLANARCONFIG_CONTIG;
        bool Alpha = false, Associated = false;
    };
    TLayout Layout() const;
    bool ReadsByLines(const TLayout& Layout) const;
    bool ReadsCmykLines(const TLayout& Layout) const;
    void ReadCmykLines(const TSrgbTransform& Transform, TBitmapImage& Image);
    void ReadLines(const TLayout& Layout, TBitmapImage& Image);
    void ReadRGBA(TBitmapImage& Image, bool& Alpha);
    [[noreturn]] void Fail();

    TTiffMemoryFile FFile;
};

}  // namespace quenlix
