#pragma once
// Keeps the APP1 segments that hold EXIF data or an XMP packet and the APP2
// segments that hold ICC profile parts while libjpeg reads the header; all others are skipped, as
// the library does without it. At most Cap bytes are kept in all: segments
// beyond that are skipped too (a profile cut short that way is then ignored).
//
// The marker processor runs inside library calls, so it never throws and
// allocates with malloc; the keeper owns what it kept.
#include <cstddef>
#include <cstdint>

#include "quenlix/jpeg/JpegMetadata.h"

struct jpeg_decompress_struct;

namespace quenlix {

class TJpegMarkerKeeper {
public:
    static constexpr size_t Cap = size_t{4} << 20;

    TJpegMarkerKeeper() = default;
    ~TJpegMarkerKeeper();
    TJpegMarkerKeeper(const TJpegMarkerKeeper&) = delete;
    TJpegMarkerKeeper& operator=(const TJpegMarkerKeeper&) = delete;

    // Installs the processor for APP1 and APP2 on a decompression object, with
    // this keeper as the object's client data; before jpeg_read_header.
    void Install(jpeg_decompress_struct* cinfo);
    // The first EXIF block with its orientation, the first XMP packet and the
    // joined profile of what was kept.
    TJpegMetadata Metadata() const;

    // For the processor: room for one segment's contents, read straight into
    // the keeper's own block (nullptr when over the cap or out of memory), and
    // the record made whole once they are in. A record never committed is
    // dropped with the keeper.
    uint8_t* Reserve(int Marker, size_t Size);
    void Commit(size_t Size) { FUsed += RecordHeader + Size; }

private:
    static constexpr size_t RecordHeader = 5;
    uint8_t* FBytes = nullptr;  // records: marker (1 byte), size (4 bytes, little-endian), contents
    size_t FUsed = 0;
};

}  // namespace quenlix
