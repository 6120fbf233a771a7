/*
 * Hands all drawing to the OnPaint handler, resetting font and brush colour first so one run's
 * changes don't reach the next.
 */
#include "quenlix/framework/controls/PaintBox.h"

namespace quenlix {

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    FParentColor = true;
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(FColor);
    if (OnPaint) OnPaint(this);
}

}  // namespace quenlix
