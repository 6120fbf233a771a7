#pragma once
// TGIFBitmap: a bitmap that reads the first picture of a GIF file (load only).
// The picture is placed on the file's logical screen; its transparent colour,
// and any part of the screen it does not cover, become transparent pixels of a
// bitmap with straight alpha. Without either the bitmap is plain.
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

/// A bitmap read from a GIF file (its first frame) through giflib; registered for "gif", read only.
class QUENLIX_EXPORT TGIFBitmap : public TBitmap {
public:
    /// On failure the image stays as it was and one exception (EInvalidGraphic, or
    /// the stream's own) is raised.
    void LoadFromStream(TStream& Stream) override;
    /// GIF is read only: raises EInvalidGraphicOperation.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

    /// The number of frames of an animated file; the bitmap itself is the
    /// frame shown, the first one after loading. A still picture has one frame,
    /// no delay, and plays once.
    int32_t FrameCount() const { return FFrames ? FFrames->FrameCount() : 1; }
    int32_t FrameDelay(int32_t Index) const;  ///< milliseconds
    /// How many times the whole animation plays; 0 for ever.
    int32_t LoopCount() const { return FFrames ? FFrames->LoopCount() : 1; }
    /// The frames of an animated file, shared with copies of the bitmap;
    /// nullptr for a still picture.
    const std::shared_ptr<const TFrameSequence>& Frames() const { return FFrames; }
    /// Makes the bitmap a still picture of the frame it shows.
    void DropFrames() { FFrames.reset(); }
    /// Copies the pixels, and the frames of another bitmap of this class.
    void Assign(const TPersistent* Source) override;

private:
    std::shared_ptr<const TFrameSequence> FFrames;
};

}  // namespace quenlix
