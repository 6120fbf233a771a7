/*
 * Applies a photo's orientation and colour profile around a decode: BeforeHeader has the reader
 * keep the segments, BeforeRows prepares the colour transform and picks its stage, and AfterRows
 * finishes the image.
 */
#include "quenlix/jpeg/JpegPhotoFixes.h"

#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/color/SrgbTransform.h"

namespace quenlix {

TJpegPhotoFixes::TJpegPhotoFixes(const TPhotoFixes& Fixes) : FFixes(Fixes) {}

TJpegPhotoFixes::TJpegPhotoFixes(TOrientationUse Orientation, TProfileUse Profile) : FFixes(Orientation, Profile) {}

TJpegPhotoFixes::~TJpegPhotoFixes() = default;

void TJpegPhotoFixes::BeforeHeader(TJpegReader& Reader) { Reader.KeepMetadata(); }

void TJpegPhotoFixes::BeforeRows(TJpegReader& Reader, TColorStage Stage) {
    FMetadata = Reader.Metadata();
    if (!Active()) {
        // Only what a save carries on; the orientation and profile are not used.
        FMetadata.Orientation = 0;
        FMetadata.ICCProfile.clear();
        return;
    }
    const TColorInput input = Reader.ColorInput();
    FTransform = FFixes.Transform(FMetadata.ICCProfile, input, 4);
    // Without a transform the colours stay as decoded, but AfterRows still handles the
    // orientation.
    if (!FTransform) return;
    const bool cmyk = input == TColorInput::Cmyk || input == TColorInput::CmykInverted;
    FStage = cmyk ? TColorStage::PerRow : Stage;
    // The reader keeps a bare pointer, so this object must outlive the reading of rows.
    if (FStage == TColorStage::PerRow) Reader.SetRowTransform(FTransform.get());
}

std::unique_ptr<TBitmapImage> TJpegPhotoFixes::AfterRows(TBitmapImage& Image) {
    // Colours are converted in place first, because Upright may return a new image made from this
    // one.
    if (FTransform && FStage == TColorStage::AfterDecoding) FTransform->Apply(Image);
    return FFixes.Upright(Image, FMetadata.Orientation);
}

}  // namespace quenlix
