#pragma once
// The primary image of a HEIF file (HEIC, AVIF) decoded by libheif into a
// bitmap image (24 bits a pixel, or 32 with straight alpha when the file has
// an alpha plane): the container's rotation, mirror and clean aperture
// applied (libheif does so), deeper samples to 8 bits with rounding, PQ and
// HLG pictures tone-mapped (HdrToneMap.h). The EXIF block and XMP packet
// attached to it are kept for a save. Thumbnails, depth maps, other images and
// the EXIF orientation are not read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

struct THeifPicture {
    std::shared_ptr<TBitmapImage> Image;
    // Orientation is always 0 (the pixels are upright). ICCProfile is the
    // file's profile; for an nclx description with primaries other than
    // BT.709's, one made from them (only when WantProfile). Exif (TIFF form)
    // and Xmp are the image's EXIF and XMP items.
    TPhotoMetadata Metadata;
};

// Raises EInvalidGraphic with libheif's message, or when the picture (or any
// image it is built from) is above TPictureLimits, before any pixel buffer is
// made. The file starts at the stream's position and is read through the
// stream (which must allow seeking), not copied whole into memory; stream
// errors come out as the stream raised them.
THeifPicture ReadHeifPicture(TStream& Stream, bool WantProfile);

// Whether the read gives the system back the pages of libheif's decoded
// plane as they are copied (so the picture is not held twice over at the
// end): only with the libheif releases whose image release was read to free
// that plane without reading it (up to 1.15, Debian 12's). With a later one
// the pages stay until libheif frees them.
bool HeifReleasesCopiedPages();

}  // namespace quenlix
