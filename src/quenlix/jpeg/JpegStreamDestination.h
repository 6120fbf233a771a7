#pragma once
// A libjpeg data destination writing to a TStream in blocks of 10240 bytes.
#include "quenlix/framework/classes/Stream.h"

struct jpeg_compress_struct;

namespace quenlix {

// Makes Stream the data destination of a compression object. Call before
// jpeg_start_compress. A stream that takes fewer bytes than it is given ends the
// compression with the fatal error "Output file write error --- out of disk space?".
void jpeg_stream_dest(jpeg_compress_struct* cinfo, TStream& Stream);

}  // namespace quenlix
