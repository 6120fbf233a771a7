/*
 * Feeds libjpeg's decompressor from a TStream through a source manager that jpeg_stream_src
 * installs on the object. The library takes bytes through the next_input_byte and bytes_in_buffer
 * pair, and calls the fill function when they run out. Skipping goes through the same refill, so
 * both share one buffer and one end-of-stream rule. An empty stream is a fatal error, while one
 * that ends later gives a warning.
 */
#include "quenlix/jpeg/JpegStreamSource.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "quenlix/jpeg/JpegErrorManager.h"

namespace quenlix {

namespace {

constexpr int32_t InputBufferSize = 10 * 1024;

struct stream_source_mgr {
    jpeg_source_mgr pub;  // first: the library only knows this part
    TStream* stream;
    JOCTET buffer[InputBufferSize];
    boolean start_of_file;  // no refill has delivered data yet
};

stream_source_mgr* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<stream_source_mgr*>(cinfo->src); }

void stream_init_source(j_decompress_ptr cinfo) { SourceOf(cinfo)->start_of_file = TRUE; }

// Never suspends: at the end of the stream an end-of-image marker is inserted, so a
// truncated file still decodes, the missing part filled in by the library.
boolean stream_fill_input_buffer(j_decompress_ptr cinfo) {
    stream_source_mgr* src = SourceOf(cinfo);
    int32_t count = 0;
    RunStreamOperation(reinterpret_cast<j_common_ptr>(cinfo),
                     [&] { count = src->stream->Read(src->buffer, InputBufferSize); });
    if (count <= 0) {
        // Nothing was ever delivered, so there is no image to complete with a made-up marker.
        if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(count);
    src->start_of_file = FALSE;
    return TRUE;
}

// Skips across refills: with 100 bytes buffered and 10300 to skip, 10200 remain after the first
// pass; a full refill of 10240 then leaves 40 unread.
void stream_skip_input_data(j_decompress_ptr cinfo, long num_bytes) {
    if (num_bytes <= 0) return;
    stream_source_mgr* src = SourceOf(cinfo);
    while (num_bytes > static_cast<long>(src->pub.bytes_in_buffer)) {
        num_bytes -= static_cast<long>(src->pub.bytes_in_buffer);
        stream_fill_input_buffer(cinfo);
    }
    src->pub.next_input_byte += num_bytes;
    src->pub.bytes_in_buffer -= static_cast<size_t>(num_bytes);
}

void stream_term_source(j_decompress_ptr) {}

}  // namespace

void jpeg_stream_src(j_decompress_ptr cinfo, TStream& Stream) {
    if (cinfo->src == nullptr) {
        // The permanent pool keeps the manager until the decompression object is destroyed; a
        // later call reuses it.
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(stream_source_mgr)));
    }
    stream_source_mgr* src = SourceOf(cinfo);
    src->pub.init_source = stream_init_source;
    src->pub.fill_input_buffer = stream_fill_input_buffer;
    src->pub.skip_input_data = stream_skip_input_data;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = stream_term_source;
    src->stream = &Stream;
    // An empty buffer makes the library's first read call the fill function.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
}

}  // namespace quenlix
