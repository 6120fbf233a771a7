#pragma once
// Keeps the most recently released large pixel buffer for the next lock. On a
// big picture, mapping a fresh buffer's pages costs more than the passes over
// it, and the control locks the same picture over and over (every slider
// step). At most one block is kept, and only for a request it fits closely.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quenlix/framework/classes/PixelMemory.h"

namespace quenlix {

class TPixelBufferCache {
public:
    // An uninitialised block of at least Size bytes; Capacity receives its size.
    // Raises EOutOfMemory when it cannot be had.
    static TPixelBlock Take(size_t Size, size_t& Capacity);
    // Hands a block back (small ones are simply freed).
    static void Give(TPixelBlock Block, size_t Capacity);
    // Frees the kept block.
    static void Clear();
};

}  // namespace quenlix
