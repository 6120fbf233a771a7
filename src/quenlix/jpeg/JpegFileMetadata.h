#pragma once
// The EXIF orientation and ICC profile of a JPEG file, from its header alone.
#include <string>

#include "quenlix/jpeg/JpegMetadata.h"

namespace quenlix {

// Nothing (orientation 0, no profile) when the file cannot be opened or its
// header cannot be read.
TJpegMetadata ReadJpegFileMetadata(const std::string& FileName);

}  // namespace quenlix
