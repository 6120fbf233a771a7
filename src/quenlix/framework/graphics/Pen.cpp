/*
 * Copies colour, style and width from another pen; a null or other source goes to TPersistent.
 */
#include "quenlix/framework/graphics/Pen.h"

namespace quenlix {

void TPen::Assign(const TPersistent* Source) {
    if (const auto* pen = dynamic_cast<const TPen*>(Source)) {
        FColor = pen->FColor;
        FStyle = pen->FStyle;
        FWidth = pen->FWidth;
        return;
    }
    TPersistent::Assign(Source);
}

}  // namespace quenlix
