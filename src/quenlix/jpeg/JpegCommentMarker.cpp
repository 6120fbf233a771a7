#include "quenlix/jpeg/JpegCommentMarker.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace quenlix {

namespace {

unsigned read_marker_byte(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0) {
        if (!(*src->fill_input_buffer)(cinfo)) ERREXIT(cinfo, JERR_CANT_SUSPEND);
    }
    src->bytes_in_buffer--;
    return *src->next_input_byte++;
}

// Always returns true (the sources of this library never suspend).
boolean process_comment_marker(j_decompress_ptr cinfo) {
    const unsigned high = read_marker_byte(cinfo);
    const unsigned low = read_marker_byte(cinfo);
    // The length field counts its own two bytes; values 0 to 2 leave no comment.
    long remaining = static_cast<long>(high * 256 + low) - 2;
    while (remaining > 0) {
        read_marker_byte(cinfo);
        --remaining;
    }
    return TRUE;
}

}  // namespace

void SkipJpegComments(jpeg_decompress_struct* cinfo) { jpeg_set_marker_processor(cinfo, JPEG_COM, process_comment_marker); }

}  // namespace quenlix
