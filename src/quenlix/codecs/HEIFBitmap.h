#pragma once
// THEIFBitmap: a bitmap that reads HEIF files (HEIC and AVIF alike: the
// primary image, upright, with straight alpha when it has an alpha plane) and
// writes HEIC at quality 85. TAVIFBitmap is the same bitmap writing AVIF.
#include <cstdint>
#include <memory>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/codecs/HeifSaveSettings.h"
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// A bitmap read from HEIF (HEIC or AVIF) and written as HEIC through libheif;
/// registered for "heic", "heif" and "hif".
class QUENLIX_EXPORT THEIFBitmap : public TBitmap {
public:
    /// The quality of lossy saves until another is set.
    static constexpr int32_t DefaultQuality = 85;

    /// An empty bitmap that saves HEIC.
    THEIFBitmap() = default;

    /// The lossy quality of saves, 1 to 100.
    int32_t Quality() const { return FSettings.Quality; }
    /// Sets the lossy quality: 1 to 100; values outside are clamped.
    void SetQuality(int32_t Value);
    /// Whether saves use the encoder's lossless mode.
    bool Lossless() const { return FSettings.Lossless; }
    /// The encoder's lossless mode, without chroma subsampling; the RGB to
    /// YCbCr step may still move a level (see the guide).
    void SetLossless(bool Value) { FSettings.Lossless = Value; }
    /// Takes the quality, the lossless mode and whether the loaded photo's
    /// EXIF block and XMP packet are written.
    void ApplySaveOptions(const TSaveOptions& Options) override;

    /// On failure the image stays as it was and one exception (EInvalidGraphic
    /// with libheif's message, or the stream's own) is raised. The colours go
    /// to sRGB by the file's ICC profile or nclx primaries when
    /// TPhotoSettings::ApplyColorProfile is on; the EXIF orientation is ignored,
    /// since the container's own turn and mirror are always applied. The EXIF
    /// block and XMP packet are kept (Metadata()), marked upright.
    void LoadFromStream(TStream& Stream) override;
    /// An empty bitmap raises EInvalidGraphicOperation and writes nothing; so
    /// does an encoder error, with libheif's message. With metadata to keep
    /// (ApplySaveOptions), the EXIF block (without its thumbnail, orientation
    /// 1 when the pixels were turned upright on loading) and the XMP packet
    /// go to the image's Exif and XMP items.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

protected:
    /// An empty bitmap that saves with Codec (AVIF's bitmap: AV1).
    explicit THEIFBitmap(THeifCodec Codec) { FSettings.Codec = Codec; }
    /// The codec, quality and lossless mode the next save uses.
    const THeifSaveSettings& SaveSettings() const { return FSettings; }

private:
    THeifSaveSettings FSettings;
};

/// The HEIF bitmap that saves AVIF (AV1) instead of HEIC; registered for "avif".
class QUENLIX_EXPORT TAVIFBitmap : public THEIFBitmap {
public:
    /// An empty bitmap that saves AVIF.
    TAVIFBitmap() : THEIFBitmap(THeifCodec::Av1) {}
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
};

}  // namespace quenlix
