#pragma once
// The frame of the passes that rewrite every pixel from tables built once for
// their value (brightness, saturation): the row kernels that PixelKernels
// chose, the scalar row alone, and the plain formula over a whole buffer. The
// value 0 changes nothing; filler bytes are not touched.
//
// TPass is the pass itself and gives ReferencePixel(Pixel, Value), the plain
// formula for one pixel (bytes blue, green, red). Kernel is the pass's row in
// TPixelKernels, ScalarRow its scalar twin, both taking TTables.
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/RowLoop.h"

namespace quenlix {

template <typename TTables>
using TTableRow = void (*)(const TTables& Tables, uint8_t* Pixels, int32_t Width);

template <typename TPass, typename TTables, TTableRow<TTables> TPixelKernels::*Kernel, TTableRow<TTables> ScalarRow>
class TTablePass {
public:
    explicit TTablePass(int32_t Value) : FValue(Value), FTables(Value) {}

    // All cores; the same bytes as ApplyReference.
    void Apply(const TPixelView& View) const {
        if (FValue == 0) return;
        ForEachRowOnAllCores(View, ChosenRow());
    }
    void ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const {
        ForEachRow(View, FirstRow, EndRow, ChosenRow());
    }
    // The scalar path alone, whatever kernels the processor offers.
    void ApplyRowsScalar(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const {
        ForEachRow(View, FirstRow, EndRow,
                   [this](uint8_t* Pixels, int32_t Width) { ScalarRow(FTables, Pixels, Width); });
    }

    // The plain formula, pixel by pixel.
    static void ApplyReference(const TPixelView& View, int32_t Value) {
        if (Value == 0 || View.Empty()) return;
        for (int32_t r = 0; r < View.Height; ++r) {
            uint8_t* p = View.Row(r);
            for (int32_t x = 0; x < View.Width; ++x, p += 3) TPass::ReferencePixel(p, Value);
        }
    }

private:
    // One row with the kernel at the level PixelKernels chose.
    auto ChosenRow() const {
        return [this, row = PixelKernels().*Kernel](uint8_t* Pixels, int32_t Width) { row(FTables, Pixels, Width); };
    }

    int32_t FValue;
    TTables FTables;
};

}  // namespace quenlix
