#pragma once
// A libjpeg data source reading from a TStream in blocks of 10240 bytes.
#include "quenlix/framework/classes/Stream.h"

struct jpeg_decompress_struct;

namespace quenlix {

// Makes Stream the data source of a decompression object. Call after
// jpeg_create_decompress and before jpeg_read_header, inside TJpegErrorManager::Call.
// The stream is not owned, closed or repositioned; bytes read ahead are not given
// back, so afterwards its position may lie up to 10240 bytes past the JPEG data.
void jpeg_stream_src(jpeg_decompress_struct* cinfo, TStream& Stream);

}  // namespace quenlix
