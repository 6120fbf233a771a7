#pragma once
// What a load does with a picture's EXIF orientation and ICC profile, in any
// format: by default nothing. Asked to, it converts the decoded pixels from
// the embedded profile to sRGB, and brings them upright. A profile that cannot
// be used is ignored with one warning line (written where libjpeg's warnings
// go); no orientation, or a damaged one, leaves the pixels as stored.
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/PictureMetadata.h"
#include "quenlix/color/ColorInput.h"
#include "quenlix/metadata/PhotoMetadata.h"

namespace quenlix {

class TSrgbTransform;

enum class TOrientationUse { AsStored, Upright };
enum class TProfileUse { Ignore, ConvertToSrgb };

class TPhotoFixes {
public:
    TPhotoFixes(TOrientationUse Orientation, TProfileUse Profile) : FOrientation(Orientation), FProfile(Profile) {}
    // What the class-wide TPhotoSettings ask for.
    static TPhotoFixes FromSettings();

    bool Orients() const { return FOrientation == TOrientationUse::Upright; }
    bool ConvertsColors() const { return FProfile == TProfileUse::ConvertToSrgb; }
    // Whether the file's metadata is wanted at all.
    bool Active() const { return Orients() || ConvertsColors(); }

    // The conversion from Profile for samples of Input into pixels of
    // PixelBytes; nullptr when colours are not converted, when there is no
    // profile, and when it cannot be used (then after the warning line).
    std::unique_ptr<TSrgbTransform> Transform(const std::vector<uint8_t>& Profile, TColorInput Input,
                                              int PixelBytes) const;
    // Brings Image upright when asked to and its depth allows: the new image
    // where the picture turned a quarter, else nullptr (Image itself is then
    // the result).
    std::unique_ptr<TBitmapImage> Upright(TBitmapImage& Image, int Orientation) const;
    // Both on a whole decoded image of gray or RGB input (24 or 32 bits): the
    // colours in place, then the orientation. Returns the image to keep.
    std::shared_ptr<TBitmapImage> Apply(std::shared_ptr<TBitmapImage> Image, const TPhotoMetadata& Metadata,
                                        TColorInput Input) const;

    // The EXIF block and XMP packet of Metadata for the loaded bitmap, marked
    // upright when the load turns pixels by the orientation.
    TPictureMetadata Kept(const TPhotoMetadata& Metadata) const;

private:
    TOrientationUse FOrientation;
    TProfileUse FProfile;
};

}  // namespace quenlix
