/*
 * Swaps blue and red while copying a row, with one loop per output size so that the channel test
 * runs once a row; a Width of zero writes nothing.
 */
#include "quenlix/codecs/PngRowPacker.h"

namespace quenlix {

void PackPngRow(const uint8_t* Source, int32_t Width, TPngChannels Channels, uint8_t* Out) {
    if (Channels == TPngChannels::RGBA) {
        for (int32_t x = 0; x < Width; ++x, Source += 4, Out += 4) {
            Out[0] = Source[2];
            Out[1] = Source[1];
            Out[2] = Source[0];
            Out[3] = Source[3];
        }
        return;
    }
    for (int32_t x = 0; x < Width; ++x, Source += 4, Out += 3) {
        Out[0] = Source[2];
        Out[1] = Source[1];
        Out[2] = Source[0];
    }
}

}  // namespace quenlix
