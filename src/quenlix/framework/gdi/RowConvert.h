#pragma once
// Straight row converters between 24-bit (B,G,R) and 32-bit (B,G,R,X) pixels,
// the conversions GetDIBits and SetDIBits make for those depths. A 32-bit
// result has X = 0. SSSE3 is used when the processor has it.
#include <cstdint>

namespace quenlix {

using TRowConverter = void (*)(const uint8_t* Source, uint8_t* Target, int32_t Pixels);

// What a conversion to 32 bits writes into the fourth byte: 0, or nothing (the
// target's alpha stays where it is).
enum class TFourthByte { Zero, Keep };

// The converter from fromBits to toBits (each 24 or 32), or nullptr for others.
TRowConverter RowConverter(int fromBits, int toBits, TFourthByte Fourth = TFourthByte::Zero);

}  // namespace quenlix
