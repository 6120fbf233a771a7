#pragma once
// What a picture file says about showing its pixels, beside the pixels: the
// EXIF orientation and the embedded ICC profile. The same for every format.
#include <cstdint>
#include <vector>

namespace quenlix {

struct TPhotoMetadata {
    int Orientation = 0;  // 1 to 8; 0 when the file has none
    std::vector<uint8_t> ICCProfile;  // empty when the file has none (or a damaged one)
};

}  // namespace quenlix
