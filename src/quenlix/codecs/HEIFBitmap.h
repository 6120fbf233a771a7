#pragma once
// THEIFBitmap: a bitmap that reads HEIF files (HEIC and AVIF alike: the
// primary image, upright, with straight alpha when it has an alpha plane) and
// writes HEIC at quality 85. TAVIFBitmap is the same bitmap writing AVIF.
#include <cstdint>
#include <memory>

#include "framework/graphics/Bitmap.h"
#include "quenlix/codecs/HeifWriter.h"
#include "QuenlixExport.h"

namespace quenlix {

class QUENLIX_EXPORT THEIFBitmap : public TBitmap {
public:
    static constexpr int32_t DefaultQuality = 85;

    THEIFBitmap() = default;

    int32_t Quality() const { return FSettings.Quality; }
    // 1 to 100; values outside are clamped.
    void SetQuality(int32_t Value);
    bool Lossless() const { return FSettings.Lossless; }
    // The encoder's lossless mode, without chroma subsampling; the RGB to
    // YCbCr step may still move a level (see the guide).
    void SetLossless(bool Value) { FSettings.Lossless = Value; }
    void ApplySaveOptions(const TSaveOptions& Options) override;

    // On failure the image stays as it was and one exception (EInvalidGraphic
    // with libheif's message, or the stream's own) is raised. The colours go
    // to sRGB by the file's ICC profile or nclx primaries when
    // TPhotoSettings::ApplyColorProfile is on; the EXIF orientation is ignored,
    // since the container's own turn and mirror are always applied.
    void LoadFromStream(TStream& Stream) override;
    // An empty bitmap raises EInvalidGraphicOperation and writes nothing; so
    // does an encoder error, with libheif's message.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

protected:
    explicit THEIFBitmap(THeifCodec Codec) { FSettings.Codec = Codec; }
    const THeifSaveSettings& SaveSettings() const { return FSettings; }

private:
    THeifSaveSettings FSettings;
};

class QUENLIX_EXPORT TAVIFBitmap : public THEIFBitmap {
public:
    TAVIFBitmap() : THEIFBitmap(THeifCodec::Av1) {}
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
};

}  // namespace quenlix
