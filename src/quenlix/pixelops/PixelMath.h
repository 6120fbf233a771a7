#pragma once
// The numeric conventions of the pixel formulas: extended precision (the
// 80-bit format, 64-bit significand), Round to nearest with ties to even
// (nearbyint in the default rounding mode), Trunc toward zero, levels clamped
// to 0..255.
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>

#include "quenlix/pixelops/ExtendedDecimal.h"
#include "quenlix/pixelops/PortableExtended.h"

namespace quenlix {

// long double is the extended format only on x86 with GCC or Clang; every
// other target (and a build with QUENLIX_PORTABLE_EXTENDED, to prove the two
// agree) computes it in integers. The formulas are templates over the type,
// so the tests and the verify program run both on one machine.
#if defined(__x86_64__) && LDBL_MANT_DIG == 64 && !defined(QUENLIX_PORTABLE_EXTENDED)
using Extended = long double;
#else
using Extended = TPortableExtended;
#endif

// The types a formula may run in.
template <typename X>
concept ExtendedNumber = std::same_as<X, long double> || std::same_as<X, TPortableExtended>;

// rint is nearbyint in the default rounding mode (ties to even), without the
// floating-point environment save and restore that makes nearbyintl slow.
inline long double RoundExt(long double X) { return std::rint(X); }
// trunc from rint: the compiler's inline truncl switches the x87 rounding
// mode twice per call, which costs more than the formula around it.
inline long double TruncExt(long double X) {
    const long double r = std::rint(X);
    if (X >= 0) return r > X ? r - 1 : r;
    return r < X ? r + 1 : r;
}

// A whole number of magnitude below 2^53 as an integer. Going through double
// avoids the x87 control-word switch of a direct conversion, which costs more
// than the whole formula around it.
inline int64_t WholeToInt(long double Whole) { return static_cast<int64_t>(static_cast<double>(Whole)); }

// Clamps a whole number to 0..255.
template <ExtendedNumber X>
inline uint8_t ClampLevel(X Whole) {
    if (Whole > 255) return 255;
    if (Whole < 0) return 0;
    return static_cast<uint8_t>(WholeToInt(Whole));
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
