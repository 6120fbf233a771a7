/*
 * Maps a pixel format to its storage bits, so 15-bit colour counts as 16.
 */
#include "quenlix/framework/graphics/PixelFormat.h"

namespace quenlix {

int BitsPerPixelOf(TPixelFormat Format) {
    switch (Format) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf15bit:
        case pf16bit: return 16;
        case pf24bit: return 24;
        case pfDevice:
        case pf32bit:
        // Leaves the switch for the 32 below, as unlisted values do.
        case pfCustom: break;
    }
    return 32;
}

}  // namespace quenlix
