#pragma once
// The ICCP, EXIF and XMP chunks of an extended WebP file, through libwebp's
// demux API. The EXIF chunk is found both with and without the "Exif" signature
// that JPEG's APP1 segment has; either is read.
#include <cstddef>
#include <cstdint>

#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

// Nothing (orientation 0, no profile) for a simple file, or one the demuxer
// cannot parse.
TPhotoMetadata ReadWebPMetadata(const uint8_t* Data, size_t Size);

}  // namespace quenlix
