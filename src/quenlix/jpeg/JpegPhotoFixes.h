#pragma once
// What a JPEG decode does with the file's EXIF orientation and ICC profile:
// by default nothing (only the EXIF block and XMP packet are kept, for a later
// save). Asked to, it
// brings the pixels upright once decoding is complete, and converts them from
// the embedded profile to sRGB: in place on all cores once decoded, or row by
// row as they are decoded (CMYK, whose samples are not kept, and pictures
// whose rows are not the decoder's own). A profile that cannot be used is
// ignored with one warning line. The steps themselves are TPhotoFixes'.
#include <memory>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/jpeg/JpegMetadata.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

class TJpegReader;
class TSrgbTransform;

// Whether the decoded rows stay in a 32-bit image that AfterRows gets.
enum class TColorStage { AfterDecoding, PerRow };

class TJpegPhotoFixes {
public:
    explicit TJpegPhotoFixes(const TPhotoFixes& Fixes);
    TJpegPhotoFixes(TOrientationUse Orientation, TProfileUse Profile);
    ~TJpegPhotoFixes();

    // Before the reader's ReadHeader.
    void BeforeHeader(TJpegReader& Reader);
    // After ReadHeader, before the first row is read; the reader's rows are
    // 4 bytes a pixel.
    void BeforeRows(TJpegReader& Reader, TColorStage Stage);
    // Once every row is decoded: the colours (for AfterDecoding) and then the
    // orientation. Returns the new image where the picture turned a quarter,
    // else nullptr (Image itself is then the result).
    std::unique_ptr<TBitmapImage> AfterRows(TBitmapImage& Image);

    // The segments read: the EXIF block and XMP packet always, the orientation
    // and profile only when something was asked for.
    const TJpegMetadata& Metadata() const { return FMetadata; }
    // What the decoded bitmap carries to a save.
    TPictureMetadata Kept() const { return FFixes.Kept(FMetadata); }
    bool Active() const { return FFixes.Active(); }

private:
    TPhotoFixes FFixes;
    TJpegMetadata FMetadata;
    std::unique_ptr<TSrgbTransform> FTransform;
    TColorStage FStage = TColorStage::PerRow;
};

}  // namespace quenlix
