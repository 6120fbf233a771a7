#pragma once
// The numeric conventions of the pixel formulas: extended precision
// (long double, 64-bit significand on x86-64), Round to nearest with ties to
// even (nearbyint in the default rounding mode), Trunc toward zero, levels
// clamped to 0..255.
#include <cmath>
#include <cstdint>

namespace quenlix {

using Extended = long double;

// rint is nearbyint in the default rounding mode (ties to even), without the
// floating-point environment save and restore that makes nearbyintl slow.
inline Extended RoundExt(Extended X) { return std::rint(X); }
// trunc from rint: the compiler's inline truncl switches the x87 rounding
// mode twice per call, which costs more than the formula around it.
inline Extended TruncExt(Extended X) {
    const Extended r = std::rint(X);
    if (X >= 0) return r > X ? r - 1 : r;
    return r < X ? r + 1 : r;
}

// A whole number of magnitude below 2^53 as an integer. Going through double
// avoids the x87 control-word switch of a direct conversion, which costs more
// than the whole formula around it.
inline int64_t WholeToInt(Extended Whole) { return static_cast<int64_t>(static_cast<double>(Whole)); }

// Clamps a whole number to 0..255.
inline uint8_t ClampLevel(Extended X) {
    if (X > 255) return 255;
    if (X < 0) return 0;
    return static_cast<uint8_t>(WholeToInt(X));
}

inline uint8_t ClampLevel(int32_t X) {
    return static_cast<uint8_t>(X < 0 ? 0 : (X > 255 ? 255 : X));
}

// The work per thread below which a pass stays on the calling thread, so a
// thumbnail does not pay for starting a thread: about a quarter megapixel for
// the passes that go by rows, a megabyte for those that go by bytes.
constexpr int64_t PassPixelsPerThread = 262144;
constexpr int64_t PassBytesPerThread = 1 << 20;

// Rows per thread below which a pass stays on the calling thread.
inline int64_t RowsPerThread(int32_t Width) {
    const int64_t w = Width > 0 ? Width : 1;
    return (PassPixelsPerThread + w - 1) / w;
}

}  // namespace quenlix
