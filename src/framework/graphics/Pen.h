/*
 * Holds a pen's colour, style and width as plain values, starting as a solid black line of width
 * 1.
 */
#pragma once
#include "QuenlixExport.h"
#include "framework/graphics/Color.h"
#include "framework/classes/Object.h"

namespace quenlix {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class QUENLIX_EXPORT TPen : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value) { FStyle = Value; }
    int Width() const { return FWidth; }
    // Zero and negative widths are stored as 1: after SetWidth(-3), Width() returns 1.
    void SetWidth(int Value) { FWidth = Value < 1 ? 1 : Value; }
    void Assign(const TPersistent* Source) override;

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

}  // namespace quenlix
