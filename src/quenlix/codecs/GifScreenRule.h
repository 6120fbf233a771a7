#pragma once
// A GIF's logical screen against the frames drawn on it. The screen's size is
// two numbers in the header: 35 bytes can declare a 16384 x 16384 picture of
// which one pixel is drawn. A screen larger than FreeScreenPixels that is more
// than MaxEmptyRatio times the frames' total area is refused: such a picture
// would be almost all empty screen. Areas, not bounding boxes, are compared, so
// small frames in opposite corners do not get around the rule. An animated
// WebP's canvas against its frames follows the same rule.
#include <cstdint>

namespace quenlix {

class TGifScreenRule {
public:
    static constexpr int64_t FreeScreenPixels = int64_t{1} << 22;
    static constexpr int64_t MaxEmptyRatio = 64;

    // Raises EInvalidGraphic when a ScreenWidth x ScreenHeight screen breaks the
    // rule for frames covering FramesArea pixels in all (each frame's width
    // times height, overlaps counted twice). Screen names it in the message.
    static void Check(int64_t ScreenWidth, int64_t ScreenHeight, int64_t FramesArea,
                      const char* Screen = "Invalid GIF file: its screen");
};

}  // namespace quenlix
