#pragma once
// THugePageHeap: while it lives, blocks that libraries allocate with malloc
// come from the heap, and the heap's next Size bytes are advised as
// transparent huge pages. For libjpeg's coefficients of a progressive file
// (about 3 bytes a pixel, zeroed by libjpeg as the first scan reaches them):
// mapped on their own they fault in 4 KB at a time, which costs a 24 MP file
// about a third of its whole conversion here; in huge pages 512 times fewer
// faults. A program-wide allocator setting, so the tool's business, not the
// library's; without glibc it does nothing.
#include <cstddef>

class THugePageHeap {
public:
    explicit THugePageHeap(size_t Size);
    // Large blocks are mapped on their own again; what the heap holds by then
    // goes back to the system as glibc's defaults say.
    ~THugePageHeap();
    THugePageHeap(const THugePageHeap&) = delete;
    THugePageHeap& operator=(const THugePageHeap&) = delete;

private:
    bool FActive = false;
};
