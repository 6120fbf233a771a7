/*
 * Copies colour and style from another brush; a source of any other type goes to
 * TPersistent::Assign.
 */
#include "quenlix/framework/graphics/Brush.h"

namespace quenlix {

void TBrush::Assign(const TPersistent* Source) {
    if (const auto* brush = dynamic_cast<const TBrush*>(Source)) {
        FColor = brush->FColor;
        FStyle = brush->FStyle;
        return;
    }
    TPersistent::Assign(Source);
}

}  // namespace quenlix
