#include "framework/classes/PixelMemory.h"

#include "framework/classes/Exceptions.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quenlix {

namespace {

constexpr size_t HugePage = size_t{2} << 20;
// Below this a block is mostly faulted in by the allocator's own small pages.
constexpr size_t LargeBlock = size_t{4} << 20;

}  // namespace

TPixelBlock AllocatePixels(size_t Size) {
    if (Size < LargeBlock) return TPixelBlock(static_cast<uint8_t*>(std::malloc(Size > 0 ? Size : 1)));
    const size_t rounded = (Size + HugePage - 1) / HugePage * HugePage;
    if (rounded < Size) return nullptr;  // wrapped around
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
