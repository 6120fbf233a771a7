#include "tools/HugePageHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#define QUENLIX_HUGE_PAGE_HEAP 1
#endif

namespace {

constexpr size_t HugePage = size_t{2} << 20;
// Below this the faults cost too little to change the allocator's ways.
constexpr size_t WorthIt = size_t{16} << 20;
// glibc's defaults (malloc/malloc.c: DEFAULT_MMAP_MAX, DEFAULT_TRIM_THRESHOLD).
constexpr int DefaultMmapMax = 65536;
constexpr int DefaultTrimThreshold = 128 * 1024;

}  // namespace

THugePageHeap::THugePageHeap(size_t Size) {
#if defined(QUENLIX_HUGE_PAGE_HEAP)
    if (Size < WorthIt || Size > (size_t{1} << 40)) return;
    // Every block from the heap, and a freed top kept there, not given back.
    if (mallopt(M_MMAP_MAX, 0) == 0) return;
    FActive = true;
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Grow the heap by the size asked for (and a page either side for the
    // alignment), advise it, and free it: the blocks allocated next reuse it.
    const size_t grown = Size + 2 * HugePage;
    if (void* block = std::malloc(grown)) {
        const auto start = (reinterpret_cast<uintptr_t>(block) + HugePage - 1) & ~(HugePage - 1);
        const auto end = (reinterpret_cast<uintptr_t>(block) + grown) & ~(HugePage - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // only advice
        std::free(block);
    }
#else
    (void)Size;
#endif
}

THugePageHeap::~THugePageHeap() {
#if defined(QUENLIX_HUGE_PAGE_HEAP)
    if (!FActive) return;
    mallopt(M_MMAP_MAX, DefaultMmapMax);
    mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
#endif
}
