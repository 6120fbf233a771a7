#pragma once
// TPngWriter: one PNG file into a TStream: 8-bit RGB, or RGBA for a picture
// with alpha, from rows of blue, green, red and a fourth byte (alpha, or
// skipped). libpng writes the signature and every chunk; the image data it is
// handed is made on all cores by TPngImageData, with libpng's default filters
// and zlib level, so that it inflates to what libpng would have compressed.
// libpng hands some chunks over a few bytes at a time (eXIf a byte at a
// time): what it writes is gathered into pieces of 64 KB before it goes to the
// stream, and the last piece when the file is complete.
#include <cstdint>
#include <vector>

#include <png.h>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/PngErrorTrap.h"
#include "quenlix/codecs/PngRowPacker.h"

namespace quenlix {

class TPngWriter {
public:
    TPngWriter(TStream& Stream, int32_t Width, int32_t Height, TPngChannels Channels);
    ~TPngWriter();
    TPngWriter(const TPngWriter&) = delete;
    TPngWriter& operator=(const TPngWriter&) = delete;

    // Before Write: an eXIf chunk with Exif (TIFF form) and an iTXt chunk with
    // the XMP packet, each when not empty. They must outlive Write.
    void SetMetadata(const std::vector<uint8_t>* Exif, const std::vector<uint8_t>* Xmp);
    // Writes the whole file, Rows[y] holding row y (4 x Width bytes).
    void Write(uint8_t* const* Rows);

private:
    static void WriteData(png_structp Png, png_bytep Data, size_t Length);
    static void Flush(png_structp Png);
    void Send();

    static constexpr size_t BufferBytes = 64 * 1024;
    TStream& FStream;
    std::vector<uint8_t> FBuffer;  // written, not yet sent to the stream
    TPngErrorTrap FTrap;
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
    int32_t FWidth;
    int32_t FHeight;
    TPngChannels FChannels;
    const std::vector<uint8_t>* FExif = nullptr;
    const std::vector<uint8_t>* FXmp = nullptr;
};

}  // namespace quenlix
