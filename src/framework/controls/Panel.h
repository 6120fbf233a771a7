#pragma once
// TPanel: a windowed container with a bevel. The client rectangle, in which
// aligned children are laid out, lies inside the border and the bevels:
// BorderWidth + BevelWidth for each bevel that is not bvNone, on every side.
#include "QuenlixExport.h"
#include "framework/controls/WinControl.h"

namespace quenlix {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class QUENLIX_EXPORT TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    TRect ClientRect() const override;

protected:
    // The outer bevel, then the inner one (each in clBtnHighlight and clBtnShadow,
    // swapped when lowered), then the caption.
    void PaintDecoration(TCanvas& Canvas) override;

private:
    void LayoutChanged();

    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

}  // namespace quenlix
