#pragma once
// Memory for pixels. Large blocks are aligned to 2 MB and asked to be backed
// by huge pages where the system offers them on request: a 24-megapixel image
// then faults in a few dozen pages instead of tens of thousands, which costs
// more than decoding or filling the image on machines with slow page faults.
// The last large block freed is kept for the next one of its size (a turned
// picture replacing its source, the next photo of the same camera): a fresh
// block costs the system clearing every page of it, about a third of a
// quarter turn's time. Any other large request frees it first, so the kept
// block never adds to a peak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// Frees a block of AllocatePixels (a large one may be kept for reuse).
QUENLIX_EXPORT void ReleasePixels(uint8_t* Block) noexcept;

/// Frees a block of AllocatePixels.
struct TPixelMemoryFree {
    /// Frees Block.
    void operator()(uint8_t* Block) const noexcept { ReleasePixels(Block); }
};
using TPixelBlock = std::unique_ptr<uint8_t[], TPixelMemoryFree>;

/// A block of at least Size bytes (one for 0), uninitialised; nullptr when the
/// memory is not there.
QUENLIX_EXPORT TPixelBlock AllocatePixels(size_t Size);
/// The same, raising EOutOfMemory instead (also for a negative size).
QUENLIX_EXPORT TPixelBlock NewPixels(int64_t Size);

}  // namespace quenlix
