#include "quenlix/jpeg/JpegPhotoFixes.h"

#include <string>

#include "quenlix/jpeg/JpegErrorManager.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/color/SrgbTransform.h"
#include "quenlix/pixelops/OrientPass.h"
#include "quenlix/pixelops/RotatePass.h"

TJpegPhotoFixes::TJpegPhotoFixes(TOrientationUse Orientation, TProfileUse Profile)
    : FOrientation(Orientation), FProfile(Profile) {}

TJpegPhotoFixes::~TJpegPhotoFixes() = default;

void TJpegPhotoFixes::BeforeHeader(TJpegReader& Reader) {
    if (Active()) Reader.KeepMetadata();
}

void TJpegPhotoFixes::BeforeRows(TJpegReader& Reader, TColorStage Stage) {
    if (!Active()) return;
    FMetadata = Reader.Metadata();
    if (FProfile != TProfileUse::ConvertToSrgb || FMetadata.ICCProfile.empty()) return;
    const TColorInput input = Reader.ColorInput();
    std::string why;
    FTransform = TSrgbTransform::Create(FMetadata.ICCProfile, input, 4, why);
    if (!FTransform) {
        WriteJpegMessageLine(("Embedded ICC profile ignored: " + why).c_str());
        return;
    }
    const bool cmyk = input == TColorInput::Cmyk || input == TColorInput::CmykInverted;
    FStage = cmyk ? TColorStage::PerRow : Stage;
    if (FStage == TColorStage::PerRow) Reader.SetRowTransform(FTransform.get());
}

std::unique_ptr<TBitmapImage> TJpegPhotoFixes::AfterRows(TBitmapImage& Image) {
    if (FTransform && FStage == TColorStage::AfterDecoding) FTransform->Apply(Image);
    if (FOrientation != TOrientationUse::Upright || !TRotatePass::Supports(Image)) return nullptr;
    return TOrientPass::Upright(Image, FMetadata.Orientation);
}
