#include "quenlix/pixelops/BrightnessPass.h"

#include "quenlix/pixelops/BrightnessFormulas.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/RowLoop.h"

TBrightnessPass::TBrightnessPass(int32_t Value) : FValue(Value), FTables(Value) {}

void TBrightnessPass::ReferencePixel(uint8_t* Pixel, int32_t Value) {
    const int32_t B = Pixel[0], G = Pixel[1], R = Pixel[2];
    const Extended Y = RoundExt(0.299L * R + 0.587L * G + 0.114L * B);
    const Extended U = ForwardU(R, G, B);
    const Extended V = ForwardV(R, G, B);
    const Extended offset = static_cast<Extended>(Value) * 127.5L * 0.01L;
    const Extended Y2 = RoundExt(Y + offset);
    Pixel[0] = ClampLevel(BackB(Y2, U));
    Pixel[1] = ClampLevel(BackG(Y2, U, V));
    Pixel[2] = ClampLevel(BackR(Y2, V));
}

void TBrightnessPass::ApplyReference(const TPixelView& View, int32_t Value) {
    if (Value == 0 || View.Empty()) return;
    for (int32_t r = 0; r < View.Height; ++r) {
        uint8_t* p = View.Row(r);
        for (int32_t x = 0; x < View.Width; ++x, p += 3) ReferencePixel(p, Value);
    }
}

void TBrightnessPass::ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const {
    const auto row = PixelKernels().BrightnessRow;
    ForEachRow(View, FirstRow, EndRow, [&](uint8_t* Pixels, int32_t Width) { row(FTables, Pixels, Width); });
}

void TBrightnessPass::ApplyRowsScalar(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const {
    ForEachRow(View, FirstRow, EndRow, [&](uint8_t* Pixels, int32_t Width) { BrightnessRow(FTables, Pixels, Width); });
}

void TBrightnessPass::Apply(const TPixelView& View) const {
    if (FValue == 0) return;
    const auto row = PixelKernels().BrightnessRow;
    ForEachRowOnAllCores(View, [&](uint8_t* Pixels, int32_t Width) { row(FTables, Pixels, Width); });
}
