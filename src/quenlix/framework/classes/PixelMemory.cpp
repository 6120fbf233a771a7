#include "quenlix/framework/classes/PixelMemory.h"

#include "quenlix/framework/classes/Exceptions.h"

#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#define QUENLIX_KEEP_FREED_BLOCK 1
#endif

namespace quenlix {

namespace {

constexpr size_t HugePage = size_t{2} << 20;
// Below this a block is mostly faulted in by the allocator's own small pages.
constexpr size_t LargeBlock = size_t{4} << 20;

#if defined(QUENLIX_KEEP_FREED_BLOCK)
// The last large block freed, with its usable size.
struct TKeptBlock {
    std::mutex Mutex;
    uint8_t* Block = nullptr;
    size_t Size = 0;
};

// Never destroyed: images that outlive the statics still free into it.
TKeptBlock& Kept() {
    static auto* kept = new TKeptBlock;
    return *kept;
}

// The kept block when it suits a request of Rounded bytes; otherwise frees it,
// so that the new block does not come on top of it. A block aligned by the
// allocator has up to one huge page more than was asked for (exactly one when
// its mapping starts a page before a huge-page boundary), so that much is its
// own size; more means it was made for a larger request.
uint8_t* TakeKept(size_t Rounded) {
    TKeptBlock& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.Mutex);
    uint8_t* block = kept.Block;
    const size_t size = kept.Size;
    kept.Block = nullptr;
    if (block == nullptr || (size >= Rounded && size - Rounded <= HugePage)) return block;
    std::free(block);
    return nullptr;
}
#endif

}  // namespace

void ReleasePixels(uint8_t* Block) noexcept {
#if defined(QUENLIX_KEEP_FREED_BLOCK)
    if (Block != nullptr && malloc_usable_size(Block) >= LargeBlock) {
        TKeptBlock& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.Mutex);
        std::free(kept.Block);
        kept.Block = Block;
        kept.Size = malloc_usable_size(Block);
        return;
    }
#endif
    std::free(Block);
}

TPixelBlock AllocatePixels(size_t Size) {
    if (Size < LargeBlock) return TPixelBlock(static_cast<uint8_t*>(std::malloc(Size > 0 ? Size : 1)));
    const size_t rounded = (Size + HugePage - 1) / HugePage * HugePage;
    if (rounded < Size) return nullptr;  // wrapped around
#if defined(QUENLIX_KEEP_FREED_BLOCK)
    if (uint8_t* reused = TakeKept(rounded)) return TPixelBlock(reused);
#endif
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(HugePage, rounded));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // only advice: failure changes nothing
#endif
    return TPixelBlock(block);
}

TPixelBlock NewPixels(int64_t Size) {
    TPixelBlock block = Size >= 0 ? AllocatePixels(static_cast<size_t>(Size)) : nullptr;
    if (!block) throw EOutOfMemory("Out of memory");
    return block;
}

}  // namespace quenlix
