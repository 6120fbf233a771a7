#pragma once
// The processor every decompression installs for comment (COM) markers: the
// comment is read through the data source and discarded.

struct jpeg_decompress_struct;

namespace quenlix {

// Installs it on a created decompression object, inside TJpegErrorManager::Call.
void SkipJpegComments(jpeg_decompress_struct* cinfo);

}  // namespace quenlix
