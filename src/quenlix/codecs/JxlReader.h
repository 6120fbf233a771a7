#pragma once
// A JPEG XL file's picture (its first frame, as libjxl composes it) decoded
// by libjxl into a bitmap image as stored: 8-bit, 16-bit and float samples
// to 8 bits by the library; colour pictures in 24 bits a pixel, or 32 with
// straight alpha when the file has an alpha channel; gray ones in 32 bits,
// gray repeated in blue, green and red; PQ and HLG pictures as 16-bit signals
// tone-mapped to 8 bits (HdrToneMap.h) in 32 bits. JPEG files recompressed into
// JPEG XL decode to their pixels like any other.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/color/ColorInput.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

struct TJxlPicture {
    std::shared_ptr<TBitmapImage> Image;
    TColorInput Input = TColorInput::Rgb;  // Gray for a one-channel picture
    // The orientation field (1 to 8); the profile of the decoded pixels when
    // they are not sRGB already (only when WantProfile); the EXIF block (TIFF
    // form) and XMP packet of the container's "Exif" and "xml " boxes.
    TPhotoMetadata Metadata;
};

// With WantProfile, pictures stored in the format's own colour space (lossy
// ones, mostly) are decoded straight to sRGB by libjxl, except PQ and HLG
// ones, whose profile is then their primaries with sRGB's curve. Raises EInvalidGraphic
// when libjxl reports an error or the data ends early, or when the picture is
// above TPictureLimits (checked on the basic information, before any pixel
// buffer is made).
TJxlPicture ReadJxlPicture(const uint8_t* Data, size_t Size, bool WantProfile);

}  // namespace quenlix
