#include "quenlix/control/PixelBufferCache.h"

#include <mutex>
#include <new>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

namespace {

// Blocks below this size are cheap to map and not worth keeping.
constexpr size_t MinimumKept = size_t{1} << 20;

struct TKeptBlock {
    std::mutex Lock;
    TPixelBlock Block;
    size_t Capacity = 0;
};

TKeptBlock& Kept() {
    static TKeptBlock kept;
    return kept;
}

}  // namespace

TPixelBlock TPixelBufferCache::Take(size_t Size, size_t& Capacity) {
    TKeptBlock& kept = Kept();
    {
        std::lock_guard<std::mutex> guard(kept.Lock);
        // A block that fits but is much larger would hold memory for nothing.
        if (kept.Block && kept.Capacity >= Size && kept.Capacity / 2 <= Size) {
            Capacity = kept.Capacity;
            kept.Capacity = 0;
            return std::move(kept.Block);
        }
        // Never hold two large blocks at once.
        kept.Block.reset();
        kept.Capacity = 0;
    }
    TPixelBlock block = NewPixels(static_cast<int64_t>(Size));
    Capacity = Size;
    return block;
}

void TPixelBufferCache::Give(TPixelBlock Block, size_t Capacity) {
    if (!Block || Capacity < MinimumKept) return;
    TKeptBlock& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.Lock);
    kept.Block = std::move(Block);
    kept.Capacity = Capacity;
}

void TPixelBufferCache::Clear() {
    TKeptBlock& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.Lock);
    kept.Block.reset();
    kept.Capacity = 0;
}

}  // namespace quenlix
