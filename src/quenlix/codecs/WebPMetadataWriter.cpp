/*
 * Wraps an encoded picture in a new container, adds the EXIF and XMP chunks that have content, and
 * writes the result to the stream. The file is assembled in memory first, so a muxer error raises
 * before a byte is written. The guards free the muxer and its output on every path.
 */
#include "quenlix/codecs/WebPMetadataWriter.h"

#include <memory>
#include <string>
#include <vector>

#include <webp/mux.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/metadata/ExifBlock.h"

namespace quenlix {

namespace {

struct TMuxDeleter {
    void operator()(WebPMux* Mux) const { WebPMuxDelete(Mux); }
};

struct TAssembled {
    WebPData Data;
    TAssembled() { WebPDataInit(&Data); }
    ~TAssembled() { WebPDataClear(&Data); }
    TAssembled(const TAssembled&) = delete;
    TAssembled& operator=(const TAssembled&) = delete;
};

void Check(WebPMuxError Error) {
    if (Error != WEBP_MUX_OK)
        throw EInvalidGraphicOperation("Cannot save as WebP (muxer error " + std::to_string(Error) + ")");
}

}  // namespace

void WriteWebPWithMetadata(TStream& Stream, const uint8_t* Data, size_t Size, const TPictureMetadata& Metadata) {
    const std::unique_ptr<WebPMux, TMuxDeleter> mux(WebPMuxNew());
    if (!mux) throw EOutOfMemory("Out of memory for a WebP muxer");
    const WebPData image{Data, Size};
    // The 0 tells the muxer to refer to Data instead of copying it, so Data must live until
    // WebPMuxAssemble returns.
    Check(WebPMuxSetImage(mux.get(), &image, 0));
    std::vector<uint8_t> exif;
    // ForSaving may give no block, and then no EXIF chunk is written.
    if (const auto block = TExifBlock::ForSaving(Metadata)) exif = block->Tiff();
    if (!exif.empty()) {
        const WebPData chunk{exif.data(), exif.size()};
        Check(WebPMuxSetChunk(mux.get(), "EXIF", &chunk, 1));
    }
    if (!Metadata.Xmp.empty()) {
        const WebPData chunk{Metadata.Xmp.data(), Metadata.Xmp.size()};
        Check(WebPMuxSetChunk(mux.get(), "XMP ", &chunk, 1));
    }
    TAssembled assembled;
    Check(WebPMuxAssemble(mux.get(), &assembled.Data));
    Stream.WriteBuffer(assembled.Data.bytes, static_cast<int64_t>(assembled.Data.size));
}

}  // namespace quenlix
