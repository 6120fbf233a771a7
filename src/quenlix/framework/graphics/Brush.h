#pragma once
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

enum TBrushStyle { bsSolid, bsClear };

/// How a canvas fills areas: a colour and a style.
class QUENLIX_EXPORT TBrush : public TPersistent {
public:
    /// The fill colour.
    TColor Color() const { return FColor; }
    /// Setting a colour makes a clear brush solid again, as the framework does.
    void SetColor(TColor Value) {
        FColor = Value;
        if (FStyle == bsClear) FStyle = bsSolid;
    }
    /// Solid or clear (nothing is filled).
    TBrushStyle Style() const { return FStyle; }
    /// Sets the style.
    void SetStyle(TBrushStyle Value) { FStyle = Value; }
    void Assign(const TPersistent* Source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

}  // namespace quenlix
