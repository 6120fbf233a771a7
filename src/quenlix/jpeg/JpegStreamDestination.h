#pragma once
// A libjpeg data destination writing to a TStream in blocks of 10240 bytes.
#include <cstdio>

#include <jpeglib.h>

#include "framework/classes/Stream.h"

// Makes Stream the data destination of a compression object. Call before
// jpeg_start_compress. A stream that takes fewer bytes than it is given ends the
// compression with the fatal error "Output file write error --- out of disk space?".
void jpeg_stream_dest(j_compress_ptr cinfo, TStream& Stream);
