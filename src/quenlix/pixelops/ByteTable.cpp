/*
 * Changes bytes in place in steps of eight, with a bytewise loop for the remainder, so a Count of
 * 0 does nothing.
 */
#include "quenlix/pixelops/ByteTable.h"

#include <cstring>

namespace quenlix {

void MapBytes(uint8_t* Bytes, size_t Count, const uint8_t* Table) {
    // Eight independent lookups per step keep the loads in flight.
    size_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        // All eight results are read before the first store, as a store through Bytes might alias
        // Table.
        const uint8_t a0 = Table[Bytes[i]], a1 = Table[Bytes[i + 1]], a2 = Table[Bytes[i + 2]], a3 = Table[Bytes[i + 3]],
                      a4 = Table[Bytes[i + 4]], a5 = Table[Bytes[i + 5]], a6 = Table[Bytes[i + 6]], a7 = Table[Bytes[i + 7]];
        Bytes[i] = a0, Bytes[i + 1] = a1, Bytes[i + 2] = a2, Bytes[i + 3] = a3;
        Bytes[i + 4] = a4, Bytes[i + 5] = a5, Bytes[i + 6] = a6, Bytes[i + 7] = a7;
    }
    for (; i < Count; ++i) Bytes[i] = Table[Bytes[i]];
}

void InvertBytes(uint8_t* Bytes, size_t Count) {
    size_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        uint64_t word;
        // The copy through memcpy allows unaligned Bytes, and a bitwise complement gives the same
        // bytes in either byte order.
        std::memcpy(&word, Bytes + i, 8);
        word = ~word;
        std::memcpy(Bytes + i, &word, 8);
    }
    for (; i < Count; ++i) Bytes[i] = static_cast<uint8_t>(~Bytes[i]);
}

}  // namespace quenlix
