#pragma once
// TJXLBitmap: a bitmap that reads and writes JPEG XL files. Loads 8-bit,
// 16-bit and float pictures to 8 bits with straight alpha; saves lossy at
// quality 85 (distance 1.45, see JxlDistanceForQuality), or lossless.
#include <cstdint>
#include <memory>

#include "quenlix/framework/graphics/Bitmap.h"
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// A bitmap read from and written to JPEG XL through libjxl; registered for "jxl".
class QUENLIX_EXPORT TJXLBitmap : public TBitmap {
public:
    /// The quality of lossy saves until another is set.
    static constexpr int32_t DefaultQuality = 85;

    /// The lossy quality of saves, 1 to 100.
    int32_t Quality() const { return FQuality; }
    /// Sets the lossy quality: 1 to 100; values outside are clamped.
    void SetQuality(int32_t Value);
    /// Whether saves are lossless.
    bool Lossless() const { return FLossless; }
    /// Makes saves lossless (the quality is then unused) or lossy.
    void SetLossless(bool Value) { FLossless = Value; }
    /// Takes the quality, the lossless mode and whether the loaded photo's
    /// EXIF block and XMP packet are written.
    void ApplySaveOptions(const TSaveOptions& Options) override;

    /// On failure the image stays as it was and one exception (EInvalidGraphic,
    /// or the stream's own) is raised. The orientation field and the colour
    /// encoding are honoured as the EXIF orientation and ICC profile of other
    /// formats, by TPhotoSettings. The "Exif" and "xml " boxes are kept
    /// (Metadata()).
    void LoadFromStream(TStream& Stream) override;
    /// An empty bitmap raises EInvalidGraphicOperation and writes nothing.
    /// With metadata to keep (ApplySaveOptions), the EXIF block (without its
    /// thumbnail, orientation 1 when the pixels were turned upright on
    /// loading) and the XMP packet go to "Exif" and "xml " boxes, and the
    /// codestream's orientation field says what the EXIF block says.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

private:
    int32_t FQuality = DefaultQuality;
    bool FLossless = false;
};

}  // namespace quenlix
