#pragma once
// TPngReader: one libpng decompression from a TStream into rows of 8-bit
// blue, green, red and alpha (or 0 when the file has no transparency): every
// colour type and bit depth, palettes with tRNS, gray with alpha, interlaced.
// Sixteen-bit samples are reduced by libpng's scale transform (v * 255 / 65535,
// rounded). Sizes above the framework's largest bitmap are refused after the
// header, before anything large is allocated.
#include <cstdint>
#include <functional>

#include <png.h>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/PngErrorTrap.h"
#include "quenlix/color/ColorInput.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

class TPngReader {
public:
    explicit TPngReader(TStream& Stream);
    ~TPngReader();
    TPngReader(const TPngReader&) = delete;
    TPngReader& operator=(const TPngReader&) = delete;

    // The most a kept chunk (a profile, an EXIF block, an XMP packet) may take
    // once inflated, and the most iTXt chunks read.
    static constexpr size_t MaxChunkBytes = size_t{4} << 20;
    static constexpr int MaxTextChunks = 8;

    // Before ReadHeader: keep the iCCP chunk and the orientation, which are
    // otherwise left alone (the profile is not even read). The eXIf chunk and
    // the XMP packet of an iTXt chunk are always kept, for a save.
    void KeepMetadata();
    // Before ReadHeader: Report gets the fraction of the image read (0 to 1,
    // rising), after every row libpng reads (each pass of an interlaced file
    // weighed by its share of the pixels). An exception it throws ends the read
    // and is raised again.
    void SetProgress(std::function<void(double)> Report);
    // Reads the signature and the chunks before the image data; sets the transforms.
    void ReadHeader();
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Whether the rows' fourth byte is alpha (an alpha channel or tRNS).
    bool HasAlpha() const { return FHasAlpha; }
    // Decodes the whole image, Rows[y] taking row y (4 x Width bytes), then reads
    // the chunks after it up to the end of the file.
    void ReadImage(uint8_t* const* Rows);

    // After ReadImage (an eXIf chunk may follow the image data): the EXIF
    // block and XMP packet, and the orientation and profile when KeepMetadata
    // was called.
    TPhotoMetadata Metadata() const;
    // What the rows hold for a profile: gray (replicated) or RGB.
    TColorInput ColorInput() const { return FColorInput; }

private:
    static void ReadData(png_structp Png, png_bytep Data, size_t Length);
    static void RowRead(png_structp Png, png_uint_32 Row, int Pass);

    TStream& FStream;
    TPngErrorTrap FTrap;
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    bool FHasAlpha = false;
    bool FKeepMetadata = false;
    TColorInput FColorInput = TColorInput::Rgb;
    std::function<void(double)> FProgress;
};

}  // namespace quenlix
