// TQuenlix histogram drawing: the picture's bitmap's (BitmapOperations.h).
#include "quenlix/control/BitmapOperations.h"
#include "quenlix/control/Quenlix.h"

namespace quenlix {

void TQuenlix::DrawHistogram(int32_t Mode, bool Cumulative, TCanvas* TargetCanvas, int32_t BoxLeft, int32_t BoxTop,
                             int32_t BoxWidth, int32_t BoxHeight) {
    // Reading only: nothing is written back, and an animation plays on.
    quenlix::DrawHistogram(PassBitmap(TPixelAccess::Read), Mode, Cumulative, *TargetCanvas, BoxLeft, BoxTop, BoxWidth,
                           BoxHeight);
}

}  // namespace quenlix
