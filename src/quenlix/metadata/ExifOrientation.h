#pragma once
// The orientation tag (0x0112) of an EXIF block, read and written without an
// EXIF library: only the first image directory is looked at, and every offset
// is checked against the block, so a damaged block only means "no orientation".
//
// Orientations 1 to 8 say how the stored rows are to be turned and mirrored to
// show the picture upright (1: as stored, 6: a quarter turn clockwise, ...).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenlix {

class TExifOrientation {
public:
    // The contents of an APP1 segment ("Exif", two zero bytes, then the TIFF
    // header and directories). Returns 1 to 8, or 0 when there is no usable tag.
    static int Read(const uint8_t* Data, size_t Size);
    // The same block without the signature: the TIFF header ("II*\0" or
    // "MM\0*") and directories, as PNG's eXIf chunk holds them.
    static int ReadTiff(const uint8_t* Data, size_t Size);
    // Either form, as WebP's EXIF chunk is found written.
    static int ReadEither(const uint8_t* Data, size_t Size);
    // APP1 contents that carry nothing but Orientation (1 to 8).
    static std::vector<uint8_t> Block(int Orientation);
    // The bytes of APP1's "Exif" signature, before the TIFF form.
    static constexpr size_t SignatureSize = 6;
    // Whether Data starts as an EXIF APP1 segment does.
    static bool IsExif(const uint8_t* Data, size_t Size);
};

}  // namespace quenlix
