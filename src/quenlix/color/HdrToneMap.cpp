/*
 * Builds a lookup table from HDR signal levels to 8-bit sRGB: each level is decoded to nits,
 * scaled so that SdrWhite is 1, compressed by SdrShoulder and encoded.
 */
#include "quenlix/color/HdrToneMap.h"

#include <algorithm>
#include <cmath>

namespace quenlix {

namespace {

constexpr double SdrWhite = 203.0;

double PqToNits(double Signal) {
    constexpr double m1 = 2610.0 / 16384.0, m2 = 2523.0 / 4096.0 * 128.0;
    constexpr double c1 = 3424.0 / 4096.0, c2 = 2413.0 / 4096.0 * 32.0, c3 = 2392.0 / 4096.0 * 32.0;
    const double p = std::pow(Signal, 1.0 / m2);
    // At signal 0, p - c1 is negative; raising it to a fractional power would give NaN, so it is
    // held at 0.
    return 10000.0 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1.0 / m1);
}

double HlgToNits(double Signal) {
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    const double scene = Signal <= 0.5 ? Signal * Signal / 3.0 : (std::exp((Signal - c) / a) + b) / 12.0;
    return 1000.0 * std::pow(scene, 1.2);
}

double SrgbEncode(double Linear) {
    return Linear <= 0.0031308 ? 12.92 * Linear : 1.055 * std::pow(Linear, 1.0 / 2.4) - 0.055;
}

}  // namespace

double SdrShoulder(double Relative) {
    if (Relative <= 0.8) return std::max(Relative, 0.0);
    // The curve meets the straight part at 0.8 with the same slope and approaches 1: a level of
    // 1.0 gives about 0.926.
    return 0.8 + 0.2 * (1.0 - std::exp(-(Relative - 0.8) / 0.2));
}

std::vector<uint8_t> HdrToSdrTable(THdrTransfer Transfer, int Bits) {
    // One entry for each code: 10 bits give 1024.
    const int levels = 1 << Bits;
    const double top = levels - 1;
    std::vector<uint8_t> table(static_cast<size_t>(levels));
    for (int v = 0; v < levels; ++v) {
        const double signal = v / top;
        const double nits = Transfer == THdrTransfer::Pq ? PqToNits(signal) : HlgToNits(signal);
        const double level = std::nearbyint(255.0 * SrgbEncode(SdrShoulder(nits / SdrWhite)));
        table[static_cast<size_t>(v)] = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
    }
    return table;
}

}  // namespace quenlix
