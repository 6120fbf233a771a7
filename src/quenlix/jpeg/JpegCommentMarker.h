#pragma once
// The processor every decompression installs for comment (COM) markers: the
// comment is read through the data source and discarded.
#include <cstdio>

#include <jpeglib.h>

// Install with jpeg_set_marker_processor(cinfo, JPEG_COM, process_comment_marker).
// Always returns true (the sources of this library never suspend).
boolean process_comment_marker(j_decompress_ptr cinfo);
