/*
 * Copies a WebP file's colour profile, EXIF block and XMP packet out of its container. The demuxer
 * and the chunk iterators only point into the caller's bytes, so those must stay valid during the
 * call, while the result stands on its own. A chunk that is absent leaves its field empty.
 */
#include "quenlix/codecs/WebPMetadata.h"

#include <memory>

#include <webp/demux.h>

#include "quenlix/metadata/ExifOrientation.h"

namespace quenlix {

namespace {

struct TDemuxDeleter {
    void operator()(WebPDemuxer* Demux) const { WebPDemuxDelete(Demux); }
};

// The first chunk of a kind, released however the caller's use of it ends.
class TChunk {
public:
    // libwebp counts chunks from 1; the iterator is released only after a successful find, which
    // FFound records.
    TChunk(const WebPDemuxer* Demux, const char* FourCC) { FFound = WebPDemuxGetChunk(Demux, FourCC, 1, &FIterator); }
    ~TChunk() {
        if (FFound) WebPDemuxReleaseChunkIterator(&FIterator);
    }
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    bool Found() const { return FFound != 0; }
    const uint8_t* Bytes() const { return FIterator.chunk.bytes; }
    size_t Size() const { return FIterator.chunk.size; }

private:
    WebPChunkIterator FIterator{};
    int FFound = 0;
};

}  // namespace

TPhotoMetadata ReadWebPMetadata(const uint8_t* Data, size_t Size) {
    TPhotoMetadata metadata;
    const WebPData data{Data, Size};
    const std::unique_ptr<WebPDemuxer, TDemuxDeleter> demux(WebPDemux(&data));
    if (!demux) return metadata;
    if (const TChunk profile(demux.get(), "ICCP"); profile.Found())
        metadata.ICCProfile.assign(profile.Bytes(), profile.Bytes() + profile.Size());
    if (const TChunk exif(demux.get(), "EXIF"); exif.Found()) {
        metadata.Orientation = TExifOrientation::ReadEither(exif.Bytes(), exif.Size());
        // Orientation is read from the whole chunk above, but the stored block starts after the
        // signature, so Exif has the same form whether or not the file had one.
        const size_t skip = TExifOrientation::IsExif(exif.Bytes(), exif.Size()) ? TExifOrientation::SignatureSize : 0;
        metadata.Exif.assign(exif.Bytes() + skip, exif.Bytes() + exif.Size());
    }
    if (const TChunk xmp(demux.get(), "XMP "); xmp.Found()) metadata.Xmp.assign(xmp.Bytes(), xmp.Bytes() + xmp.Size());
    return metadata;
}

}  // namespace quenlix
