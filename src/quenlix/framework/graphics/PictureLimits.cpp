/*
 * Keeps the process-wide side and pixel limits in two separate atomics, which the setters
 * range-check and replace and the size test and message read afresh. Relaxed order is enough
 * because neither value guards other data, though a reader may pair an old side limit with a new
 * pixel limit.
 */
#include "quenlix/framework/graphics/PictureLimits.h"

#include <atomic>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

namespace {
// Read on every allocation, on any thread; set rarely.
std::atomic<int32_t> gMaxSide{TPictureLimits::DefaultMaxSide};
std::atomic<int64_t> gMaxPixels{TPictureLimits::DefaultMaxPixels};
}  // namespace

int32_t TPictureLimits::MaxSide() { return gMaxSide.load(std::memory_order_relaxed); }
int64_t TPictureLimits::MaxPixels() { return gMaxPixels.load(std::memory_order_relaxed); }

void TPictureLimits::SetMaxSide(int32_t Value) {
    // A refused value throws before the store, so the old limit stays.
    if (Value < 1 || Value > SideCeiling)
        throw ERangeError("The largest picture side must be 1 to " + std::to_string(SideCeiling) + " pixels, not " +
                          std::to_string(Value));
    gMaxSide.store(Value, std::memory_order_relaxed);
}

void TPictureLimits::SetMaxPixels(int64_t Value) {
    if (Value < 1 || Value > PixelCeiling)
        throw ERangeError("The largest picture must be 1 to " + std::to_string(PixelCeiling) + " pixels, not " +
                          std::to_string(Value));
    gMaxPixels.store(Value, std::memory_order_relaxed);
}

bool TPictureLimits::Allows(int64_t Width, int64_t Height) {
    // Sides are tested first, which keeps the 64-bit product small: by default 65535 x 4096 passes
    // and 65535 x 4097 fails.
    return Width <= MaxSide() && Height <= MaxSide() && Width * Height <= MaxPixels();
}

std::string TPictureLimits::Describe() {
    return "at most " + std::to_string(MaxSide()) + " pixels a side and " + std::to_string(MaxPixels()) +
           " pixels in all";
}

}  // namespace quenlix
