/*
 * Refuses screens that are both large and nearly empty, by comparing pixel areas.
 */
#include "quenlix/codecs/GifScreenRule.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

void TGifScreenRule::Check(int64_t ScreenWidth, int64_t ScreenHeight, int64_t FramesArea, const char* Screen) {
    const int64_t screen = ScreenWidth * ScreenHeight;
    // A 4096 x 4096 screen has 16777216 pixels, so its frames must cover at least 262144, as one
    // 512 x 512 frame does.
    if (screen <= FreeScreenPixels || screen <= MaxEmptyRatio * FramesArea) return;
    throw EInvalidGraphic(std::string(Screen) + " of " + std::to_string(ScreenWidth) + " x " +
                          std::to_string(ScreenHeight) + " pixels is more than " + std::to_string(MaxEmptyRatio) +
                          " times the " + std::to_string(FramesArea) +
                          (FramesArea == 1 ? " pixel" : " pixels") + " its images draw");
}

}  // namespace quenlix
