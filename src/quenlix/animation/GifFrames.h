#pragma once
// TGifFrames: the frames of an animated GIF. Reading the file counts them and
// notes their delays without decoding pixels; its composer decodes each frame
// with giflib and draws it on a canvas of the first picture's size, by GIF's
// rules: the transparent index leaves the canvas as it is, and a frame leaves
// by its disposal (kept, cleared to transparent, or restored to the canvas from
// before it). The file's bytes are held once, shared by every composer.
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

class TGifFrames : public TFrameSequence {
public:
    // The frames of the GIF in Data, on a screen of Width x Height (the size of
    // its first picture); nullptr when it holds one frame. Frames after one that
    // cannot be read are left out.
    static std::shared_ptr<const TGifFrames> Read(std::shared_ptr<const std::vector<uint8_t>> Data, int32_t Width,
                                                  int32_t Height);

    const std::vector<uint8_t>& Data() const { return *FData; }
    // Whether composed frames carry alpha: some frame has a transparent index or
    // leaves part of the screen uncovered.
    bool HasAlpha() const { return FHasAlpha; }

    TGifFrames(std::shared_ptr<const std::vector<uint8_t>> Data, int32_t Width, int32_t Height,
               std::vector<int32_t> Delays, int32_t LoopCount, bool HasAlpha, int64_t DecodedPixels);

protected:
    std::unique_ptr<TFrameComposer> MakeComposer() const override;

private:
    std::shared_ptr<const std::vector<uint8_t>> FData;
    bool FHasAlpha;
};

}  // namespace quenlix
