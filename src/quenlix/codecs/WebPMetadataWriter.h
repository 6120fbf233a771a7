#pragma once
// A WebP file with a loaded photo's EXIF block and XMP packet, through
// libwebp's mux API: the encoder's simple file becomes an extended one with
// EXIF and "XMP " chunks.
#include <cstddef>
#include <cstdint>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/PictureMetadata.h"

namespace quenlix {

/// Writes the encoded file Data with Metadata's EXIF block (no thumbnail, the
/// orientation 1 when the pixels were turned upright) and XMP packet. Raises
/// EInvalidGraphicOperation when the muxer fails.
void WriteWebPWithMetadata(TStream& Stream, const uint8_t* Data, size_t Size, const TPictureMetadata& Metadata);

}  // namespace quenlix
