#pragma once
// TJpegWriter: one compression into a TStream as a JFIF file (YCbCr, quality 85
// unless told otherwise, with baseline tables, optimised Huffman tables, islow
// DCT, no smoothing), from
// rows of 3 bytes per pixel in the order blue, green, red, or of 4 with a fourth
// byte that is skipped.
//
// Owns the compression object with its error manager and destroys it however the
// writer ends; a fatal error surfaces as EJPEGError (or as the stream's exception).
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/jpeg/JpegMetadata.h"

namespace quenlix {

class TJpegWriter {
public:
    static constexpr int DefaultQuality = 85;

    TJpegWriter(TStream& Stream, int32_t Width, int32_t Height, int PixelBytes = 3, int Quality = DefaultQuality);
    ~TJpegWriter();
    TJpegWriter(const TJpegWriter&) = delete;
    TJpegWriter& operator=(const TJpegWriter&) = delete;

    // Writes all tables and the frame header.
    void Start();
    // An EXIF segment: the block Metadata.Exif holds (TIFF form) when there is
    // one, else one with just the orientation (when it is 1 to 8); then an XMP
    // segment (when there is a packet) and the ICC profile's segments (when
    // there is one); after Start, before the rows. An EXIF block or XMP packet
    // too large for one segment is left out.
    void WriteMetadata(const TJpegMetadata& Metadata);
    // One marker segment (Marker is its second byte, e.g. 0xFE for a comment)
    // with Contents; after Start, before the rows.
    void WriteMarker(int Marker, const std::vector<uint8_t>& Contents);
    bool RowsLeft() const;
    // Passes Count (at most 8) rows, top of the image first.
    void WriteRows(uint8_t* const* Rows, int32_t Count);
    // Writes the end of the image and the bytes still buffered.
    void Finish();

private:
    // libjpeg's compression object and its error manager.
    struct TState;
    std::unique_ptr<TState> F;
};

}  // namespace quenlix
