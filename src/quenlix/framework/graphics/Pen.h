#pragma once
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

/// How a canvas draws lines and outlines: a colour, a style and a width.
class QUENLIX_EXPORT TPen : public TPersistent {
public:
    /// The line colour.
    TColor Color() const { return FColor; }
    /// Sets the line colour.
    void SetColor(TColor Value) { FColor = Value; }
    /// The line style.
    TPenStyle Style() const { return FStyle; }
    /// Sets the line style.
    void SetStyle(TPenStyle Value) { FStyle = Value; }
    /// The line width in pixels.
    int Width() const { return FWidth; }
    /// Sets the line width (at least 1).
    void SetWidth(int Value) { FWidth = Value < 1 ? 1 : Value; }
    void Assign(const TPersistent* Source) override;

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

}  // namespace quenlix
