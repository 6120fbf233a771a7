#pragma once
// What a picture file says beside its pixels: the EXIF orientation and the
// embedded ICC profile, which say how to show them, and the whole EXIF block
// and XMP packet, which a save carries on. The same for every format.
#include <cstdint>
#include <vector>

namespace quenlix {

/// What a picture file says about showing its pixels: the EXIF orientation and the embedded ICC profile;
/// with them the whole EXIF block and XMP packet, which a save carries on.
struct TPhotoMetadata {
    /// The EXIF orientation, 1 to 8; 0 when the file has none.
    int Orientation = 0;  // 1 to 8; 0 when the file has none
    /// The embedded ICC profile; empty when the file has none (or a damaged one).
    std::vector<uint8_t> ICCProfile;  // empty when the file has none (or a damaged one)
    /// The whole EXIF block in TIFF form (no "Exif" signature); empty when the file has none.
    std::vector<uint8_t> Exif;  // the EXIF block in TIFF form (no "Exif" signature); empty when none
    /// The XMP packet; empty when the file has none.
    std::vector<uint8_t> Xmp;   // the XMP packet; empty when none
};

}  // namespace quenlix
