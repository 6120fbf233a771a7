#pragma once
// The brightness pass's whole-number path: its tables for one value, one
// pixel and one row. The vector rows take the same tables.
#include <cstdint>

namespace quenlix {

struct TBrightnessTables {
    explicit TBrightnessTables(int32_t Value);

    // The new luma Y' for every old luma Y, held within -300..512.
    int16_t NewLuma[256];
    // The same table as Y' = Y + LumaAdd[Y & 1] held within -300..512, when
    // ByParity; the vector rows need that form.
    int32_t LumaAdd[2] = {0, 0};
    bool ByParity = false;
};

// One pixel (bytes blue, green, red); the vector rows use it for their rare ties.
void BrightnessPixel(const TBrightnessTables& Tables, uint8_t* P);
void BrightnessRow(const TBrightnessTables& Tables, uint8_t* Pixels, int32_t Width);

}  // namespace quenlix
