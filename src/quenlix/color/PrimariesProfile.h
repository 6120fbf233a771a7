#pragma once
// An ICC profile made from a picture's stated primaries, white point and tone
// curve (HEIF's nclx box, JPEG XL's colour encoding), so that such a picture
// goes through the same conversion to sRGB as one with an embedded profile.
#include <cstdint>
#include <vector>

namespace quenlix {

// CIE xy chromaticities of the three primaries and the white point.
struct TChromaticities {
    double RedX, RedY, GreenX, GreenY, BlueX, BlueY, WhiteX, WhiteY;
};

// How the stored levels relate to light.
enum class TToneCurve {
    Srgb,     // IEC 61966-2-1
    Bt709,    // the inverse of BT.709's camera curve (also BT.601 and BT.2020's)
    Linear,
    Gamma22,
    Gamma28,
};

// An RGB display profile in memory; empty when Little CMS cannot make it
// (primaries that give no matrix).
std::vector<uint8_t> MatrixProfile(const TChromaticities& Primaries, TToneCurve Curve);

}  // namespace quenlix
