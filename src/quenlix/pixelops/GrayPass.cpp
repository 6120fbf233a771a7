/*
 * Turns pixels gray in place, either with the plain luma formula, pixel after pixel, or with the
 * chosen row kernel on all cores.
 */
#include "quenlix/pixelops/GrayPass.h"

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/RowLoop.h"

namespace quenlix {

void TGrayPass::ApplyReference(const TPixelView& View) {
    if (View.Empty()) return;
    for (int32_t r = 0; r < View.Height; ++r) {
        // Each row starts afresh from Row, which steps over the filler bytes.
        uint8_t* p = View.Row(r);
        for (int32_t x = 0; x < View.Width; ++x, p += 3) {
            // Bytes lie blue, green, red, so the arguments run backwards.
            const auto g = static_cast<uint8_t>(LumaReference(p[2], p[1], p[0]));
            p[0] = p[1] = p[2] = g;
        }
    }
}

void TGrayPass::Apply(const TPixelView& View) {
    ForEachRowOnAllCores(View, PixelKernels().GrayRow);
}

}  // namespace quenlix
