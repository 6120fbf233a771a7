#pragma once
// What a GIF or WebP file says about its frames (canvas size, count, delays,
// loops), read from the headers alone: no frame is decoded or composed, so
// looking at a file costs little whatever its pictures would. The rules a load
// applies before decoding (a GIF's screen, an animated WebP's canvas against
// the frames drawn on it) apply here too.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

struct TFrameHeaders {
    int32_t Width = 0;
    int32_t Height = 0;
    // The frames of an animation; nullptr for a picture of one frame.
    std::shared_ptr<const TFrameSequence> Frames;
};

// The headers of the GIF or WebP file in Data; nothing for other formats.
// Raises EInvalidGraphic for a file a load would refuse before decoding.
std::optional<TFrameHeaders> ReadFrameHeaders(std::shared_ptr<const std::vector<uint8_t>> Data);

}  // namespace quenlix
