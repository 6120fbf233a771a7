#pragma once
// The primary image of a HEIF file (HEIC, AVIF) decoded by libheif into a
// 32-bit bitmap image: the container's rotation, mirror and clean aperture
// applied (libheif does so), deeper samples to 8 bits with rounding, PQ and
// HLG pictures tone-mapped (HdrToneMap.h), straight alpha when the file has an
// alpha plane. Thumbnails, depth maps, other images and the EXIF orientation
// are not read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/graphics/BitmapImage.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

struct THeifPicture {
    std::shared_ptr<TBitmapImage> Image;
    // Orientation is always 0 (the pixels are upright). ICCProfile is the
    // file's profile; for an nclx description with primaries other than
    // BT.709's, one made from them (only when WantProfile).
    TPhotoMetadata Metadata;
};

// Raises EInvalidGraphic with libheif's message, or when the picture (or any
// image it is built from) is above TPictureLimits, before any pixel buffer is
// made.
THeifPicture ReadHeifPicture(const uint8_t* Data, size_t Size, bool WantProfile);

}  // namespace quenlix
