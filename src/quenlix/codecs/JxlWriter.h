#pragma once
// A bitmap image encoded by libjxl as a JPEG XL file: 8-bit sRGB, with alpha
// when the image has it; lossless, or lossy at a butteraugli distance; with an
// EXIF block and an XMP packet in boxes of their own when given.
#include <cstdint>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/PictureMetadata.h"

namespace quenlix {

// cjxl's mapping from quality (1 to 100) to distance: 0 at 100 (lossless),
// 0.1 + (100 - q) x 0.09 from 30 up, 6.4 + 2.5^((30 - q) / 5) / 6.25 below.
// Quality 85 is distance 1.45.
float JxlDistanceForQuality(int32_t Quality);

// Distance 0 stores every pixel exactly. Metadata's EXIF block (TIFF form)
// goes to an "Exif" box and its XMP packet to an "xml " box, before the
// codestream, and the codestream's orientation field takes the EXIF block's
// orientation, which JPEG XL readers go by. Raises EInvalidGraphicOperation
// when the encoder fails.
std::vector<uint8_t> EncodeJxl(const TBitmapImage& Image, float Distance, const TPictureMetadata& Metadata = {});

}  // namespace quenlix
