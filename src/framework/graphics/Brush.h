#pragma once
#include "QuenlixExport.h"
#include "framework/graphics/Color.h"
#include "framework/classes/Object.h"

namespace quenlix {

enum TBrushStyle { bsSolid, bsClear };

class QUENLIX_EXPORT TBrush : public TPersistent {
public:
    TColor Color() const { return FColor; }
    // Setting a colour makes a clear brush solid again, as the framework does.
    void SetColor(TColor Value) {
        FColor = Value;
        if (FStyle == bsClear) FStyle = bsSolid;
    }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value) { FStyle = Value; }
    void Assign(const TPersistent* Source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

}  // namespace quenlix
