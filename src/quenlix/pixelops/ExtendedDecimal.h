#pragma once
// Decimal constants of the pixel formulas, kept as the exact fraction their
// digits spell (0.147_dec is 147 / 1000), so that each extended type can
// round them itself: long double by the compiler's own division, the
// portable type by an exact integer division. Either way the result is the
// nearest value with ties to even, which is what the compiler makes of 0.147L.
#include <cstdint>

namespace quenlix {

struct TDecimal {
    uint64_t Digits = 0;  // the digits without the point
    int32_t Places = 0;   // digits after the point

    // Ten to the Places, exact in a 64-bit word for the constants in use.
    consteval uint64_t Scale() const {
        uint64_t scale = 1;
        for (int32_t i = 0; i < Places; ++i) scale *= 10;
        return scale;
    }
    // The nearest long double: both operands are exact in it, and the
    // compiler's constant division rounds once.
    consteval operator long double() const {
        return static_cast<long double>(Digits) / static_cast<long double>(Scale());
    }
};

// 0.147_dec: digits and a point, no exponent, at most 19 digits.
consteval TDecimal operator""_dec(const char* Text) {
    TDecimal d;
    bool afterPoint = false;
    int32_t digits = 0;
    for (const char* c = Text; *c != '\0'; ++c) {
        if (*c == '.') {
            if (afterPoint) throw "two decimal points";
            afterPoint = true;
            continue;
        }
        if (*c < '0' || *c > '9') throw "only digits and one point";
        if (++digits > 19) throw "too many digits";
        d.Digits = d.Digits * 10 + static_cast<uint64_t>(*c - '0');
        if (afterPoint) ++d.Places;
    }
    return d;
}

}  // namespace quenlix
