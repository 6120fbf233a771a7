#pragma once
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// The class-wide choice for pictures loaded through TPicture, whatever their
/// format (JPEG, PNG, WebP, TIFF): bring the pixels upright by the file's EXIF
/// orientation, and convert them from its embedded ICC profile to sRGB. Both
/// off by default; only while one is on does a load read the file's metadata.
/// TQuenlix's own JPEG loading has the properties of the same names instead.
/// The Qt views load under their own autoTransform and colorManaged switches,
/// which take the place of these for their loads only.
class QUENLIX_EXPORT TPhotoSettings {
public:
    /// Whether loads bring the pixels upright by the EXIF orientation.
    static bool ApplyOrientation();
    /// Turns the orientation on or off, for every format.
    static void SetApplyOrientation(bool Value);
    /// Whether loads convert the pixels from the embedded ICC profile to sRGB.
    static bool ApplyColorProfile();
    /// Turns the profile conversion on or off, for every format.
    static void SetApplyColorProfile(bool Value);
};

}  // namespace quenlix
