#pragma once
// TWebPBitmap: a bitmap that reads and writes its image as WebP data: still
// pictures, lossy or lossless, with alpha (a bitmap with straight alpha). Saves
// lossy at quality 85, like the JPEG bitmap, or lossless when Lossless is set;
// ApplySaveOptions sets both, and with KeepMetadata the loaded photo's EXIF
// block (no thumbnail) and XMP packet go into EXIF and "XMP " chunks.
#include <memory>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

class TPhotoFixes;

enum class TWebPCompression { Lossy, Lossless };

/// A bitmap read from and written to WebP through libwebp; registered for "webp".
class QUENLIX_EXPORT TWebPBitmap : public TBitmap {
public:
    /// The quality of lossy saves (0 to 100).
    static constexpr float LossyQuality = 85.0f;

    /// How SaveToStream compresses.
    TWebPCompression Compression() const { return FCompression; }
    /// Sets how SaveToStream compresses.
    void SetCompression(TWebPCompression Value) { FCompression = Value; }
    /// The lossy quality, 1 to 100 (values outside are brought to the nearer end).
    int Quality() const { return FQuality; }
    /// Sets the lossy quality, brought into 1 to 100.
    void SetQuality(int Value);
    /// Takes the quality, lossless or lossy, and whether metadata is kept.
    void ApplySaveOptions(const TSaveOptions& Options) override;

    /// On failure the image stays as it was and one exception (EInvalidGraphic, or
    /// the stream's own) is raised. An animated file loads its first frame, composed.
    void LoadFromStream(TStream& Stream) override;
    /// An empty bitmap, or one above WebP's 16383 pixels a side, raises
    /// EInvalidGraphicOperation and writes nothing.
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
    void LoadAnimation(std::shared_ptr<const std::vector<uint8_t>> Data, const TPhotoFixes& Fixes);

    std::shared_ptr<const TFrameSequence> FFrames;
    TWebPCompression FCompression = TWebPCompression::Lossy;
    int FQuality = static_cast<int>(LossyQuality);
};

}  // namespace quenlix
