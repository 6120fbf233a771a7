#pragma once
// The contrast pass: maps every byte of the buffer, filler bytes included,
// through a 256-entry table that stretches or squeezes the levels around 127.
// Value is a percentage; 0 changes nothing.
#include <array>
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"

namespace quenlix {

class TContrastPass {
public:
    using TTable = std::array<uint8_t, 256>;

    explicit TContrastPass(int32_t Value);

    const TTable& Table() const { return FTable; }

    // All cores; the same bytes as ApplyReference.
    void Apply(const TPixelView& View) const;

    // Slope step N = Trunc(Value * 0.01 * 31), held within -31..31 (from
    // |Value| = 104 on the formula would divide by zero or turn the slope).
    static int32_t Step(int32_t Value);
    // The plain formula for the table.
    static TTable ReferenceTable(int32_t Value);
    // The plain pass: one table lookup per byte, byte after byte.
    static void ApplyReference(const TPixelView& View, int32_t Value);

private:
    int32_t FValue;
    TTable FTable;
};

}  // namespace quenlix
