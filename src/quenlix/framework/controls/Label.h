#pragma once
// TLabel: a line of text painted on the parent's surface through the canvas's
// TextOut. With AutoSize (the default) the label takes the size of its text
// whenever its caption, font or AutoSize change, keeping its left edge (its
// right edge when right-justified); without, it keeps
// its bounds. A label that is not Transparent fills its rectangle with its
// colour (its parent's, by default) first.
//
// Text wider than a fixed-size label is not cut at the label's edges: fonts
// differ from desktop to desktop, and a read-out must not lose its minus sign.
// It runs on past the edge the alignment points away from (PaintRect).
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/GraphicControl.h"

namespace quenlix {

/// A line of text painted on the parent.
class QUENLIX_EXPORT TLabel : public TGraphicControl {
public:
    /// Makes an auto-sized, left-aligned label owned by AOwner.
    explicit TLabel(TComponent* AOwner);

    /// Where the text sits in the label.
    TAlignment Alignment() const { return FAlignment; }
    /// Sets where the text sits.
    void SetAlignment(TAlignment Value);
    /// Whether the label takes the size of its text.
    bool AutoSize() const { return FAutoSize; }
    /// Sets AutoSize.
    void SetAutoSize(bool Value);
    /// Whether the parent shows through around the text.
    bool Transparent() const { return FTransparent; }
    /// Sets Transparent.
    void SetTransparent(bool Value);
    /// A font assigned to the label (the label stops following its parent's).
    void SetFont(const TFont* Value);

    void SetCaption(const std::string& Value) override;
    TRect PaintRect() const override;

protected:
    void Paint() override;

private:
    void AdjustBounds();
    // Where text of that width starts, in the label's coordinates.
    int32_t TextLeft(int32_t TextWidth) const;

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FTransparent = false;
};

}  // namespace quenlix
