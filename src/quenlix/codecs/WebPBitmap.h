#pragma once
// TWebPBitmap: a bitmap that reads and writes its image as WebP data: still
// pictures, lossy or lossless, with alpha (a bitmap with straight alpha). Saves
// lossy at quality 85, like the JPEG bitmap, or lossless when Lossless is set.
#include <memory>

#include "QuenlixExport.h"
#include "framework/graphics/Bitmap.h"

namespace quenlix {

enum class TWebPCompression { Lossy, Lossless };

class QUENLIX_EXPORT TWebPBitmap : public TBitmap {
public:
    static constexpr float LossyQuality = 85.0f;

    TWebPCompression Compression() const { return FCompression; }
    void SetCompression(TWebPCompression Value) { FCompression = Value; }

    // On failure the image stays as it was and one exception (EInvalidGraphic, or
    // the stream's own) is raised. Animated files are refused.
    void LoadFromStream(TStream& Stream) override;
    // An empty bitmap, or one above WebP's 16383 pixels a side, raises
    // EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

private:
    TWebPCompression FCompression = TWebPCompression::Lossy;
};

}  // namespace quenlix
