/*
 * Carries out the two load choices on a decoded picture, colours first and orientation second.
 * Transform and Upright answer nullptr when they have no object to hand over, so Apply can call
 * both without looking at the settings and fall back to the image it was given.
 */
#include "quenlix/metadata/PhotoFixes.h"

#include <string>

#include "quenlix/color/SrgbTransform.h"
#include "quenlix/jpeg/JpegErrorManager.h"
#include "quenlix/metadata/PhotoSettings.h"
#include "quenlix/pixelops/OrientPass.h"
#include "quenlix/pixelops/RotatePass.h"

namespace quenlix {

TPhotoFixes TPhotoFixes::FromSettings() {
    return {TPhotoSettings::ApplyOrientation() ? TOrientationUse::Upright : TOrientationUse::AsStored,
            TPhotoSettings::ApplyColorProfile() ? TProfileUse::ConvertToSrgb : TProfileUse::Ignore};
}

std::unique_ptr<TSrgbTransform> TPhotoFixes::Transform(const std::vector<uint8_t>& Profile, TColorInput Input,
                                                       int PixelBytes) const {
    if (!ConvertsColors() || Profile.empty()) return nullptr;
    std::string why;
    std::unique_ptr<TSrgbTransform> transform = TSrgbTransform::Create(Profile, Input, PixelBytes, why);
    // A profile that cannot be used does not fail the load: the reason goes into the warning, and
    // the caller gets nullptr just as it does without a profile.
    if (!transform) WriteJpegMessageLine(("Embedded ICC profile ignored: " + why).c_str());
    return transform;
}

std::unique_ptr<TBitmapImage> TPhotoFixes::Upright(TBitmapImage& Image, int Orientation) const {
    if (!Orients() || !TRotatePass::Supports(Image)) return nullptr;
    return TOrientPass::Upright(Image, Orientation);
}

TPictureMetadata TPhotoFixes::Kept(const TPhotoMetadata& Metadata) const {
    return {Metadata.Exif, Metadata.Xmp, Orients()};
}

std::shared_ptr<TBitmapImage> TPhotoFixes::Apply(std::shared_ptr<TBitmapImage> Image, const TPhotoMetadata& Metadata,
                                                 TColorInput Input) const {
    // The transform works in place on 3 or 4 bytes per pixel (24 or 32 bits), so a new image made
    // by Upright is built from converted colours.
    if (const std::unique_ptr<TSrgbTransform> transform = Transform(Metadata.ICCProfile, Input, Image->BitsPerPixel() / 8))
        transform->Apply(*Image);
    if (std::unique_ptr<TBitmapImage> turned = Upright(*Image, Metadata.Orientation)) return turned;
    return Image;
}

}  // namespace quenlix
