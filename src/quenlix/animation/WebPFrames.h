#pragma once
// TWebPFrames: the frames of an animated WebP file, composed by libwebp's own
// WebPAnimDecoder (blending and disposal are the library's). The file's bytes
// are held once, shared by every composer; a composer holds the decoder, whose
// canvas and saved previous frame are its memory. The photo fixes asked for
// when the file was loaded (orientation, profile) apply to every frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/animation/FrameSequence.h"
#include "quenlix/metadata/PhotoFixes.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

class TWebPFrames : public TFrameSequence {
public:
    // The frames of the animated WebP file in Data (its canvas size, delays and
    // loop count from libwebp's demuxer); raises EInvalidGraphic when the
    // demuxer refuses the file.
    static std::shared_ptr<const TWebPFrames> Read(std::shared_ptr<const std::vector<uint8_t>> Data,
                                                   const TPhotoFixes& Fixes, TPhotoMetadata Metadata);

    const std::vector<uint8_t>& Data() const { return *FData; }
    bool HasAlpha() const { return FHasAlpha; }
    const TPhotoFixes& Fixes() const { return FFixes; }
    const TPhotoMetadata& Metadata() const { return FMetadata; }

    TWebPFrames(std::shared_ptr<const std::vector<uint8_t>> Data, int32_t Width, int32_t Height,
                std::vector<int32_t> Delays, int32_t LoopCount, bool HasAlpha, const TPhotoFixes& Fixes,
                TPhotoMetadata Metadata);

protected:
    std::unique_ptr<TFrameComposer> MakeComposer() const override;

private:
    std::shared_ptr<const std::vector<uint8_t>> FData;
    bool FHasAlpha;
    TPhotoFixes FFixes;
    TPhotoMetadata FMetadata;
};

// Frame Index of Frames composed with a composer of its own: for a load that
// needs one frame only (the first of an animation, even one refused for its cost).
std::shared_ptr<TBitmapImage> ComposeWebPFrame(const TWebPFrames& Frames, int32_t Index);

}  // namespace quenlix
