#pragma once
// What a JPEG file says about showing its pixels, beside the pixels: the EXIF
// orientation and the embedded ICC profile (the APP1 and APP2 segments).
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

using TJpegMetadata = TPhotoMetadata;

}  // namespace quenlix
