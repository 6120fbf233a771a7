/*
 * Reduces each three-byte pixel to one saturation byte by looking up its largest and smallest
 * channel in a table filled once.
 */
#include "quenlix/pixelops/SaturationLevels.h"

#include <algorithm>
#include <array>

#include "quenlix/pixelops/HistogramCounter.h"

namespace quenlix {

namespace {

// The saturation level of every (Max, Min) pair at 256 Max + Min, from the
// plain formula.
struct TSaturationLevels {
    std::array<uint8_t, 256 * 256> Level{};
    TSaturationLevels() {
        // Pairs with mn above mx stay 0; no pixel can reach them.
        for (int32_t mx = 0; mx < 256; ++mx)
            for (int32_t mn = 0; mn <= mx; ++mn)
                Level[static_cast<size_t>(256 * mx + mn)] = static_cast<uint8_t>(THistogramCounter::SaturationLevel(mx, mn));
    }
};

const TSaturationLevels& LevelTable() {
    // Built on the first call; concurrent first callers wait until it is complete.
    static const TSaturationLevels levels;
    return levels;
}

}  // namespace

void SaturationLevels(const uint8_t* Bgr, int32_t Count, uint8_t* Level) {
    const auto& levels = LevelTable().Level;
    for (int32_t x = 0; x < Count; ++x, Bgr += 3) {
        const int32_t B = Bgr[0], G = Bgr[1], R = Bgr[2];
        // Bytes 10, 200, 30 read entry 256 * 200 + 10 = 51210.
        Level[x] = levels[static_cast<size_t>(256 * std::max({R, G, B}) + std::min({R, G, B}))];
    }
}


}  // namespace quenlix
