#pragma once
// What a JPEG file says about showing its pixels, beside the pixels: the EXIF
// orientation and the embedded ICC profile.
#include <cstdint>
#include <vector>

struct TJpegMetadata {
    int Orientation = 0;  // 1 to 8; 0 when the file has none
    std::vector<uint8_t> ICCProfile;  // empty when the file has none (or a damaged one)
};
