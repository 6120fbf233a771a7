#pragma once
// A bitmap image encoded by libheif as a HEIF file: HEIC (HEVC through x265)
// or AVIF (AV1 through aom), 8-bit RGB, or RGBA when the image has alpha;
// with an EXIF block and an XMP packet attached to it when given.
#include <cstdint>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/PictureMetadata.h"
#include "quenlix/codecs/HeifSaveSettings.h"

namespace quenlix {

// Metadata's EXIF block (TIFF form) and XMP packet go along unless empty.
// Raises EInvalidGraphicOperation with libheif's message when the encoder is
// missing or fails.
std::vector<uint8_t> EncodeHeif(const TBitmapImage& Image, const THeifSaveSettings& Settings,
                                const TPictureMetadata& Metadata = {});

// The name of a codec's format for messages: "HEIC" or "AVIF".
const char* HeifFormatName(THeifCodec Codec);

}  // namespace quenlix
