#pragma once
// TWebPBitmap: a bitmap that reads and writes its image as WebP data: still
// pictures, lossy or lossless, with alpha (a bitmap with straight alpha). Saves
// lossy at quality 85, like the JPEG bitmap, or lossless when Lossless is set;
// ApplySaveOptions sets both, and with KeepMetadata the loaded photo's EXIF
// block (no thumbnail) and XMP packet go into EXIF and "XMP " chunks.
#include <memory>

#include "QuenlixExport.h"
#include "framework/graphics/Bitmap.h"

namespace quenlix {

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
    void SetQuality(int Value);
    /// Takes the quality, lossless or lossy, and whether metadata is kept.
    void ApplySaveOptions(const TSaveOptions& Options) override;

    /// On failure the image stays as it was and one exception (EInvalidGraphic, or
    /// the stream's own) is raised. Animated files are refused.
    void LoadFromStream(TStream& Stream) override;
    /// An empty bitmap, or one above WebP's 16383 pixels a side, raises
    /// EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

private:
    TWebPCompression FCompression = TWebPCompression::Lossy;
    int FQuality = static_cast<int>(LossyQuality);
};

}  // namespace quenlix
