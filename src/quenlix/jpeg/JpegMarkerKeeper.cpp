/*
 * Takes over libjpeg's handling of APP1 and APP2 segments and copies the wanted ones into one
 * growing block of records. For each segment the processor reads the length and the first bytes,
 * then either skips the rest or goes through Reserve, filling and Commit in that order. Metadata
 * later walks the committed records and builds the result from them.
 */
#include "quenlix/jpeg/JpegMarkerKeeper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/ICCProfileChunks.h"
#include "quenlix/metadata/XmpPacket.h"

namespace quenlix {

namespace {

// Enough of a segment to tell EXIF and ICC segments from the others.
constexpr size_t SignatureBytes = 12;

void fill_if_empty(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) ERREXIT(cinfo, JERR_CANT_SUSPEND);
}

// Copies Count bytes from the data source.
void read_bytes(j_decompress_ptr cinfo, uint8_t* Out, size_t Count) {
    // The bytes wanted may span several source buffers, so each round copies what is there and
    // refills when it runs out.
    jpeg_source_mgr* src = cinfo->src;
    while (Count > 0) {
        fill_if_empty(cinfo);
        const size_t n = std::min(Count, src->bytes_in_buffer);
        std::memcpy(Out, src->next_input_byte, n);
        src->next_input_byte += n;
        src->bytes_in_buffer -= n;
        Out += n;
        Count -= n;
    }
}

void skip_bytes(j_decompress_ptr cinfo, size_t Count) {
    if (Count > 0) (*cinfo->src->skip_input_data)(cinfo, static_cast<long>(Count));
}

// No destructors in this frame: a fatal error longjmps through it.
boolean keep_metadata_marker(j_decompress_ptr cinfo) {
    auto* keeper = static_cast<TJpegMarkerKeeper*>(cinfo->client_data);
    uint8_t length[2];
    read_bytes(cinfo, length, 2);
    // The length is big-endian and counts its own two bytes: 0x01 0x0A gives 266, so 264 bytes of
    // contents. Totals of 0 to 2 give 0 instead of wrapping around.
    const size_t total = static_cast<size_t>(length[0] << 8 | length[1]);
    const size_t size = total > 2 ? total - 2 : 0;
    const int marker = cinfo->unread_marker;

    uint8_t head[SignatureBytes];
    const size_t headSize = std::min(size, SignatureBytes);
    read_bytes(cinfo, head, headSize);
    const bool wanted = marker == JPEG_APP0 + 1
                            ? TExifOrientation::IsExif(head, headSize) || TXmpPacket::MayBeApp1(head, headSize)
                            : TICCProfileChunks::IsICCProfile(head, headSize);
    uint8_t* contents = wanted ? keeper->Reserve(marker, size) : nullptr;
    // A segment that is not wanted and one that Reserve refused end alike; the head is already
    // consumed, so only the remainder is skipped.
    if (contents == nullptr) {
        skip_bytes(cinfo, size - headSize);
        return TRUE;
    }
    std::memcpy(contents, head, headSize);
    read_bytes(cinfo, contents + headSize, size - headSize);
    // Commit comes last: if read_bytes ends in a fatal error, FUsed is unchanged and Metadata
    // never sees a half-filled record.
    keeper->Commit(size);
    return TRUE;
}

}  // namespace

TJpegMarkerKeeper::~TJpegMarkerKeeper() { std::free(FBytes); }

void TJpegMarkerKeeper::Install(jpeg_decompress_struct* cinfo) {
    cinfo->client_data = this;
    jpeg_set_marker_processor(cinfo, JPEG_APP0 + 1, keep_metadata_marker);
    jpeg_set_marker_processor(cinfo, JPEG_APP0 + 2, keep_metadata_marker);
}

uint8_t* TJpegMarkerKeeper::Reserve(int Marker, size_t Size) {
    // Subtracting from Cap cannot wrap, as FUsed never exceeds it. With 10 bytes left, a Size of 5
    // just fits beside the 5-byte header and 6 is refused.
    if (Size > Cap - FUsed || RecordHeader > Cap - FUsed - Size) return nullptr;
    // The block may move, so pointers from an earlier Reserve become invalid. When realloc fails,
    // the old block and its records stay intact.
    auto* grown = static_cast<uint8_t*>(std::realloc(FBytes, FUsed + RecordHeader + Size));
    if (grown == nullptr) return nullptr;
    FBytes = grown;
    uint8_t* record = FBytes + FUsed;
    record[0] = static_cast<uint8_t>(Marker);
    for (int i = 0; i < 4; ++i) record[1 + i] = static_cast<uint8_t>(Size >> (8 * i));
    return record + RecordHeader;
}

TJpegMetadata TJpegMarkerKeeper::Metadata() const {
    TJpegMetadata metadata;
    TICCProfileChunks chunks;
    for (size_t at = 0; at + RecordHeader <= FUsed;) {
        const uint8_t* record = FBytes + at;
        size_t size = 0;
        for (int i = 0; i < 4; ++i) size |= static_cast<size_t>(record[1 + i]) << (8 * i);
        const uint8_t* contents = record + RecordHeader;
        if (record[0] == JPEG_APP0 + 1) {
            if (TExifOrientation::IsExif(contents, size)) {
                if (metadata.Exif.empty()) {
                    metadata.Orientation = TExifOrientation::Read(contents, size);
                    metadata.Exif.assign(contents + TExifOrientation::SignatureSize, contents + size);
                }
            } else if (metadata.Xmp.empty()) {
                metadata.Xmp = TXmpPacket::FromApp1(contents, size);
            }
        } else {
            // A profile can be split over several APP2 segments, so its parts are gathered here
            // and joined after the walk.
            chunks.Add(contents, size);
        }
        at += RecordHeader + size;
    }
    metadata.ICCProfile = chunks.Profile();
    return metadata;
}

}  // namespace quenlix
