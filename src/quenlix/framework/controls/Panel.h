#pragma once
// TPanel: a windowed container with a bevel. The client rectangle, in which
// aligned children are laid out, lies inside the border and the bevels:
// BorderWidth + BevelWidth for each bevel that is not bvNone, on every side.
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/WinControl.h"

namespace quenlix {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

/// A windowed control with bevels and a centred caption, that holds other controls.
class QUENLIX_EXPORT TPanel : public TWinControl {
public:
    /// Makes a raised panel owned by AOwner.
    explicit TPanel(TComponent* AOwner);

    /// The outer bevel.
    TBevelCut BevelOuter() const { return FBevelOuter; }
    /// Sets the outer bevel.
    void SetBevelOuter(TBevelCut Value);
    /// The inner bevel.
    TBevelCut BevelInner() const { return FBevelInner; }
    /// Sets the inner bevel.
    void SetBevelInner(TBevelCut Value);
    /// Width of each bevel in pixels.
    int BevelWidth() const { return FBevelWidth; }
    /// Sets the bevels' width.
    void SetBevelWidth(int Value);
    /// Space between the bevels, in pixels.
    int BorderWidth() const { return FBorderWidth; }
    /// Sets the space between the bevels.
    void SetBorderWidth(int Value);
    /// Where the caption sits.
    TAlignment Alignment() const { return FAlignment; }
    /// Sets where the caption sits.
    void SetAlignment(TAlignment Value);

    /// The area inside the bevels and border.
    TRect ClientRect() const override;

protected:
    /// The outer bevel, then the inner one (each in clBtnHighlight and clBtnShadow,
    /// swapped when lowered), then the caption.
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
