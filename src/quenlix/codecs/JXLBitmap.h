#pragma once
// TJXLBitmap: a bitmap that reads and writes JPEG XL files. Loads 8-bit,
// 16-bit and float pictures to 8 bits with straight alpha; saves lossy at
// quality 85 (distance 1.45, see JxlDistanceForQuality), or lossless.
#include <cstdint>
#include <memory>

#include "framework/graphics/Bitmap.h"
#include "QuenlixExport.h"

namespace quenlix {

class QUENLIX_EXPORT TJXLBitmap : public TBitmap {
public:
    static constexpr int32_t DefaultQuality = 85;

    int32_t Quality() const { return FQuality; }
    // 1 to 100; values outside are clamped.
    void SetQuality(int32_t Value);
    bool Lossless() const { return FLossless; }
    void SetLossless(bool Value) { FLossless = Value; }
    void ApplySaveOptions(const TSaveOptions& Options) override;

    // On failure the image stays as it was and one exception (EInvalidGraphic,
    // or the stream's own) is raised. The orientation field and the colour
    // encoding are honoured as the EXIF orientation and ICC profile of other
    // formats, by TPhotoSettings.
    void LoadFromStream(TStream& Stream) override;
    // An empty bitmap raises EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;

private:
    int32_t FQuality = DefaultQuality;
    bool FLossless = false;
};

}  // namespace quenlix
