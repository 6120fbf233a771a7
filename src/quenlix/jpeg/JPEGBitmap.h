#pragma once
// TJPEGBitmap: a bitmap that reads and writes its image as JPEG data. In memory
// it is an ordinary TBitmap; only loading from and saving to streams (and so
// files) differ. Registered with TPicture for "jpg" ("JPEG").
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JpegMetadata.h"

namespace quenlix {

/// A bitmap read from and written to JPEG through libjpeg; registered for "jpg", "jpeg", "jpe" and "jfif".
class QUENLIX_EXPORT TJPEGBitmap : public TBitmap {
public:
    /// Decodes JPEG data from the stream's position, at full size with block
    /// smoothing. On failure the image stays as it was and the exception (EJPEGError
    /// with the library's message, or the stream's own) reaches the caller.
    void LoadFromStream(TStream& Stream) override;
    /// Writes the image as a JFIF file (YCbCr, Quality(), optimised Huffman
    /// tables), a picture with alpha composited over white. After
    /// ApplySaveOptions with KeepMetadata, the loaded photo's EXIF block (no
    /// thumbnail) and XMP packet go along. An empty bitmap raises
    /// EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
    /// Takes the quality (1 to 100) and whether metadata is kept.
    void ApplySaveOptions(const TSaveOptions& Options) override;

    /// The compression quality of saves, 1 to 100; 85 by default.
    int Quality() const { return FQuality; }
    /// Values outside 1 to 100 are brought to the nearer end.
    void SetQuality(int Value);

    /// Class-wide, off by default: loads bring the pixels upright by the file's
    /// EXIF orientation, and convert them from its embedded ICC profile to sRGB.
    /// Only while one is on are the orientation and profile used (the EXIF and
    /// XMP segments are always kept, for a save). These are TPhotoSettings',
    /// shared by every picture format's loads.
    static bool ApplyOrientation();
    /// Sets ApplyOrientation (the same as TPhotoSettings::SetApplyOrientation).
    static void SetApplyOrientation(bool Value);
    /// Whether loads convert from the embedded ICC profile to sRGB (see ApplyOrientation).
    static bool ApplyColorProfile();
    /// Sets ApplyColorProfile (the same as TPhotoSettings::SetApplyColorProfile).
    static void SetApplyColorProfile(bool Value);

    /// The orientation and profile the last load read (empty unless a setting was
    /// on), with its EXIF block and XMP packet (always).
    const TJpegMetadata& ReadMetadata() const { return FReadMetadata; }
    /// Written by SaveToStream beside the pixels: an orientation tag and an ICC
    /// profile; none by default.
    const TJpegMetadata& SaveMetadata() const { return FSaveMetadata; }
    /// Sets what SaveToStream writes beside the pixels.
    void SetSaveMetadata(const TJpegMetadata& Value) { FSaveMetadata = Value; }

private:
    TJpegMetadata FReadMetadata;
    TJpegMetadata FSaveMetadata;
    int FQuality = 85;
};

}  // namespace quenlix
