// Pixel memory: a large block freed is handed out again for the next block of
// its size, and freed rather than kept beside a block of another size.
#include <gtest/gtest.h>

#include <cstring>

#include "quenlix/framework/classes/PixelMemory.h"

using namespace quenlix;

namespace {

constexpr size_t Large = size_t{24} << 20;

#if defined(__GLIBC__)
TEST(PixelMemory, LargeBlockFreedIsReusedForItsSizeOnly) {
    uint8_t* first = nullptr;
    {
        TPixelBlock block = AllocatePixels(Large);
        ASSERT_NE(block, nullptr);
        first = block.get();
        std::memset(block.get(), 0x5A, Large);  // used to the last byte
    }
    {
        // Rounded to the same number of huge pages: the same block.
        TPixelBlock again = AllocatePixels(Large - 1000);
        EXPECT_EQ(again.get(), first);
    }
    // Twice as large: not the kept block (which is freed first).
    TPixelBlock other = AllocatePixels(2 * Large);
    ASSERT_NE(other, nullptr);
    std::memset(other.get(), 0, 2 * Large);
    EXPECT_NE(other.get(), first);
    // A small block is never kept.
    uint8_t* small = nullptr;
    {
        TPixelBlock block = AllocatePixels(4096);
        small = block.get();
    }
    TPixelBlock large = AllocatePixels(4096 + (size_t{4} << 20));
    EXPECT_NE(large.get(), small);
}
#endif

}  // namespace
