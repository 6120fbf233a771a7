#include "quenlix/jpeg/JpegStreamDestination.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "quenlix/jpeg/JpegErrorManager.h"

namespace quenlix {

namespace {

constexpr int32_t OutputBufferSize = 10 * 1024;

struct stream_destination_mgr {
    jpeg_destination_mgr pub;  // first: the library only knows this part
    TStream* stream;
    JOCTET* buffer;  // from the image pool, once per image
};

stream_destination_mgr* DestinationOf(j_compress_ptr cinfo) {
    return reinterpret_cast<stream_destination_mgr*>(cinfo->dest);
}

void WriteOrFail(j_compress_ptr cinfo, int32_t Count) {
    stream_destination_mgr* dest = DestinationOf(cinfo);
    // The stream's own error (a full disk says so) ends the call, rethrown as
    // it was: libjpeg's "Output file write error" would be printed as well.
    RunStreamOperation(reinterpret_cast<j_common_ptr>(cinfo), [&] { dest->stream->WriteBuffer(dest->buffer, Count); });
}

void stream_init_destination(j_compress_ptr cinfo) {
    stream_destination_mgr* dest = DestinationOf(cinfo);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, OutputBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = OutputBufferSize;
}

// The library calls this only with a full buffer; it never suspends.
boolean stream_empty_output_buffer(j_compress_ptr cinfo) {
    stream_destination_mgr* dest = DestinationOf(cinfo);
    WriteOrFail(cinfo, OutputBufferSize);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = OutputBufferSize;
    return TRUE;
}

void stream_term_destination(j_compress_ptr cinfo) {
    const auto remaining = static_cast<int32_t>(OutputBufferSize - DestinationOf(cinfo)->pub.free_in_buffer);
    if (remaining > 0) WriteOrFail(cinfo, remaining);
}

}  // namespace

void jpeg_stream_dest(j_compress_ptr cinfo, TStream& Stream) {
    if (cinfo->dest == nullptr) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(stream_destination_mgr)));
    }
    stream_destination_mgr* dest = DestinationOf(cinfo);
    dest->pub.init_destination = stream_init_destination;
    dest->pub.empty_output_buffer = stream_empty_output_buffer;
    dest->pub.term_destination = stream_term_destination;
    dest->stream = &Stream;
}

}  // namespace quenlix
