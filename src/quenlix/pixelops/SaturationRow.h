#pragma once
// The saturation pass's scalar path: its tables for one value, one pixel and
// one row. The vector rows take the same tables.
#include <cstdint>

namespace quenlix {

struct TSaturationTables {
    explicit TSaturationTables(int32_t Value);

    float Factor;     // k = single(1 + Value * 0.01)
    float ValueOf[256];  // V = single(Max / 255) per Max
    // Whether ValueOf is the float quotient, which the vector rows compute
    // instead of reading the table.
    bool FloatQuotients = false;
};

// One pixel (bytes blue, green, red); the vector rows use it for their rare
// uncertain levels.
void SaturationPixel(const TSaturationTables& Tables, uint8_t* P);
void SaturationRow(const TSaturationTables& Tables, uint8_t* Pixels, int32_t Width);

}  // namespace quenlix
