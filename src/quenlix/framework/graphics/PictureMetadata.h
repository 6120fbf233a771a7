#pragma once
// What a loaded photo says beside its pixels that a save can carry to another
// file: the EXIF block and the XMP packet, as bytes. The graphics layer only
// holds them; the formats that read and write them know their structure.
#include <cstdint>
#include <vector>

namespace quenlix {

/// A photo's metadata as loaded, for saving it again.
struct TPictureMetadata {
    /// The EXIF block in TIFF form (from its "II*\0" or "MM\0*" header, without
    /// the "Exif\0\0" signature JPEG's APP1 segment puts before it); empty if none.
    std::vector<uint8_t> Exif;
    /// The XMP packet (UTF-8 XML); empty if none.
    std::vector<uint8_t> Xmp;
    /// The load turned the pixels upright by the EXIF orientation, so a saved
    /// EXIF block says orientation 1.
    bool Upright = false;

    /// Whether there is nothing to carry.
    bool Empty() const { return Exif.empty() && Xmp.empty(); }
    /// Equal when the EXIF block, the XMP packet and Upright all are.
    friend bool operator==(const TPictureMetadata& a, const TPictureMetadata& b) {
        return a.Exif == b.Exif && a.Xmp == b.Xmp && a.Upright == b.Upright;
    }
    /// Different when the EXIF block, the XMP packet or Upright is.
    friend bool operator!=(const TPictureMetadata& a, const TPictureMetadata& b) { return !(a == b); }
};

}  // namespace quenlix
