#pragma once
// TTiffReader: the first page of a TIFF file in memory as a 32-bit image of
// blue, green, red and alpha (or 0 without alpha).
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/BitmapImage.h"
#include "quenlix/codecs/TiffMemoryFile.h"
#include "quenlix/color/ColorInput.h"
#include "quenlix/metadata/PhotoMetadata.h"

class TTiffReader {
public:
    explicit TTiffReader(std::vector<uint8_t> Bytes);
    // The pixels in their stored order, whatever the orientation tag says.
    std::shared_ptr<TBitmapImage> ReadFirstPage();
    // The first page's orientation tag (0 without one) and ICC profile.
    TPhotoMetadata Metadata() const;
    // What the decoded pixels hold for a profile: gray (replicated) or RGB.
    TColorInput ColorInput() const;

private:
    struct TLayout {
        uint16_t Bits = 1, Samples = 1, Photometric = PHOTOMETRIC_MINISBLACK, Planar = PLANARCONFIG_CONTIG;
        bool Alpha = false, Associated = false;
    };
    bool ReadsByLines(const TLayout& Layout) const;
    void ReadLines(const TLayout& Layout, TBitmapImage& Image);
    void ReadRGBA(TBitmapImage& Image, bool& Alpha);
    [[noreturn]] void Fail();

    TTiffMemoryFile FFile;
};
