#pragma once
// Maps bytes in place through a 256-entry table, with the widest table
// lookups the processor offers.
#include <cstddef>
#include <cstdint>

void MapBytes(uint8_t* Bytes, size_t Count, const uint8_t* Table);
