#pragma once
// TLabel: a line of text painted on the parent's surface through the canvas's
// TextOut. With AutoSize (the default) the label takes the size of its text
// whenever its caption, font or AutoSize change, keeping its left edge (its
// right edge when right-justified); without, it keeps
// its bounds and clips the text. A label that is not Transparent fills its
// rectangle with its colour (its parent's, by default) first.
#include "Control.h"

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // A font assigned to the label (the label stops following its parent's).
    void SetFont(const TFont* Value);

    void SetCaption(const std::string& Value) override;

protected:
    void Paint() override;

private:
    void AdjustBounds();

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FTransparent = false;
};
