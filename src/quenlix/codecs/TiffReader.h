#pragma once
// TTiffReader: the first page of a TIFF file in memory as a 32-bit image of
// blue, green, red and alpha (or 0 without alpha).
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/BitmapImage.h"
#include "quenlix/codecs/TiffMemoryFile.h"

class TTiffReader {
public:
    explicit TTiffReader(std::vector<uint8_t> Bytes);
    std::shared_ptr<TBitmapImage> ReadFirstPage();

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
