#pragma once
// What a caller asks of a save beyond the format: how hard a lossy format
// compresses, whether a format with both kinds stores every pixel exactly, and
// whether a loaded photo's metadata goes along.
#include <cstdint>

namespace quenlix {

/// Options for saving a picture; each format takes what applies to it.
struct TSaveOptions {
    /// Quality of lossy formats, 1 (smallest) to 100 (best).
    int32_t Quality = 85;
    /// Formats that have a lossless mode (WebP, JPEG XL) use it.
    bool Lossless = false;
    /// A loaded photo's EXIF and XMP blocks go to outputs that can hold them.
    bool KeepMetadata = true;
};

}  // namespace quenlix
