#pragma once
// Straight-alpha compositing of 32-bit pixels (B, G, R, A), shared by drawing,
// saving to formats without alpha and the pixel format conversions.
#include <cstdint>

namespace quenlix {

class TBitmapImage;

// One colour channel of Source over Dest with Source's alpha, rounded to nearest.
inline uint8_t BlendChannel(uint32_t Source, uint32_t Dest, uint32_t Alpha) {
    return static_cast<uint8_t>((Source * Alpha + Dest * (255 - Alpha) + 127) / 255);
}

// Source over Dest, both straight alpha: the result's colour is weighted by
// each side's share of the result's coverage.
void BlendPixelOver(const uint8_t* Source, uint8_t* Dest);

// Replaces every pixel of an image with straight alpha by its colour over white
// and clears the mark: the fourth byte becomes 0, as in the device format. Other
// images are left alone.
void CompositeOverWhite(TBitmapImage& Image);

}  // namespace quenlix
