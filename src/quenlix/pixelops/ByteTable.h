#pragma once
// Maps bytes in place through a 256-entry table, with the widest table
// lookups the processor offers; and the one map that needs no table, the
// complement.
#include <cstddef>
#include <cstdint>

void MapBytes(uint8_t* Bytes, size_t Count, const uint8_t* Table);

// Every byte becomes 255 minus itself.
void InvertBytes(uint8_t* Bytes, size_t Count);
