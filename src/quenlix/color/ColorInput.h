#pragma once

namespace quenlix {

// What the decoded samples of a picture are, for its colour profile.
enum class TColorInput {
    Gray,          // one level, repeated in blue, green and red
    Rgb,           // blue, green, red
    Cmyk,          // cyan, magenta, yellow, black; 0 is no ink
    CmykInverted,  // as Adobe writes it: 255 is no ink
};

}  // namespace quenlix
