#pragma once
// A loaded photo's metadata in a TIFF file that libtiff writes: the XMP packet
// as the XMLPacket tag, the camera's text tags of the EXIF block's main
// directory (make, model, date, ...) as the page's own, and its EXIF and GPS
// directories appended after libtiff's last byte, the page's EXIFIFD and
// GPSIFD tags patched to point at them once the file is complete.
#include <cstdint>
#include <optional>
#include <vector>

#include <tiffio.h>

#include "quenlix/framework/graphics/PictureMetadata.h"
#include "quenlix/metadata/ExifBlock.h"

namespace quenlix {

/// Writes a photo's metadata into one TIFF page that libtiff writes.
class TTiffExifWriter {
public:
    /// Sets the tags on the page being written, before its directory is.
    TTiffExifWriter(TIFF* Tiff, const TPictureMetadata& Metadata);
    /// The complete file with the directories appended; Written is the file as
    /// libtiff closed it (one classic TIFF page).
    std::vector<uint8_t> Finish(const std::vector<uint8_t>& Written) const;

private:
    std::optional<TExifBlock> FBlock;
};

}  // namespace quenlix
