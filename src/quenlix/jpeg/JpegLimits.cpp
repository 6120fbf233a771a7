/*
 * Holds the two process-wide decoding limits in atomics, which a reader copies when it is
 * constructed, so a change reaches only readers made later. The setters check before they store,
 * so a rejected value leaves the previous limit in force.
 */
#include "quenlix/jpeg/JpegLimits.h"

#include <atomic>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

namespace {
// Relaxed ordering is enough here, since neither limit publishes other data.
std::atomic<size_t> gMaxMemory{TJpegLimits::DefaultMaxMemory};
std::atomic<int32_t> gMaxScans{TJpegLimits::DefaultMaxScans};
}  // namespace

size_t TJpegLimits::MaxMemory() { return gMaxMemory.load(std::memory_order_relaxed); }
int32_t TJpegLimits::MaxScans() { return gMaxScans.load(std::memory_order_relaxed); }

void TJpegLimits::SetMaxMemory(size_t Bytes) {
    if (Bytes == 0) throw ERangeError("The JPEG memory limit must be at least one byte");
    gMaxMemory.store(Bytes, std::memory_order_relaxed);
}

void TJpegLimits::SetMaxScans(int32_t Count) {
    if (Count < 1) throw ERangeError("The JPEG scan limit must be at least 1, not " + std::to_string(Count));
    gMaxScans.store(Count, std::memory_order_relaxed);
}

}  // namespace quenlix
