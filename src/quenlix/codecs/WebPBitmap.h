#pragma once
// TWebPBitmap: a bitmap that reads and writes its image as WebP data: still
// pictures, lossy or lossless, with alpha (a bitmap with straight alpha). Saves
// lossy at quality 85, like the JPEG bitmap, or lossless when Lossless is set.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/Bitmap.h"
#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

class TPhotoFixes;

enum class TWebPCompression { Lossy, Lossless };

class TWebPBitmap : public TBitmap {
public:
    static constexpr float LossyQuality = 85.0f;

    TWebPCompression Compression() const { return FCompression; }
    void SetCompression(TWebPCompression Value) { FCompression = Value; }

    // On failure the image stays as it was and one exception (EInvalidGraphic, or
    // the stream's own) is raised. An animated file loads its first frame, composed.
    void LoadFromStream(TStream& Stream) override;
    // An empty bitmap, or one above WebP's 16383 pixels a side, raises
    // EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

    // An animated file's frames (see FrameSequence.h); the bitmap itself is the
    // frame shown, the first one after loading. A still picture has one frame,
    // no delay, and plays once.
    int32_t FrameCount() const { return FFrames ? FFrames->FrameCount() : 1; }
    int32_t FrameDelay(int32_t Index) const;  ///< milliseconds
    int32_t LoopCount() const { return FFrames ? FFrames->LoopCount() : 1; }
    const std::shared_ptr<const TFrameSequence>& Frames() const { return FFrames; }
    /// Makes the bitmap a still picture of the frame it shows.
    void DropFrames() { FFrames.reset(); }
    /// Copies the pixels, and the frames of another bitmap of this class.
    void Assign(const TPersistent* Source) override;

private:
    void LoadAnimation(std::shared_ptr<const std::vector<uint8_t>> Data, const TPhotoFixes& Fixes);

    std::shared_ptr<const TFrameSequence> FFrames;
    TWebPCompression FCompression = TWebPCompression::Lossy;
};

}  // namespace quenlix
