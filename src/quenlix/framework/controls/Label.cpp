/*
 * Draws one line of text and works out the room it needs. Changes to caption, font or AutoSize go
 * through AdjustBounds, which measures the text and resizes the label when AutoSize is on.
 * PaintRect and Paint both place the text with TextLeft, so the reported area follows the
 * alignment used for drawing.
 */
#include "quenlix/framework/controls/Label.h"

#include <algorithm>

namespace quenlix {

namespace {
// The font a control draws with: its parent's while it follows the parent's.
const TFont& EffectiveFont(const TControl& Control) {
    if (Control.ParentFont() && Control.Parent() != nullptr) return *Control.Parent()->Font();
    return *Control.Font();
}
}  // namespace

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FParentColor = true;
    FWidth = 65;
    FHeight = 17;
    IncludeStyle(csOpaque);
}

void TLabel::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    Invalidate();  // where the text overflowed until now
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    // A transparent label lets its parent's background show, so the parent paints under it.
    if (Value) ExcludeStyle(csOpaque);
    else IncludeStyle(csOpaque);
    Invalidate();
}

void TLabel::SetFont(const TFont* Value) {
    Invalidate();
    FFont.Assign(Value);
    // Cleared before AdjustBounds, or EffectiveFont could still measure with the parent's font.
    FParentFont = false;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetCaption(const std::string& Value) {
    if (FCaption == Value) return;
    Invalidate();  // where the old text overflowed
    TGraphicControl::SetCaption(Value);
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    if (!FAutoSize) return;
    const TFont& font = EffectiveFont(*this);
    // An empty caption keeps the height of a line.
    const std::string text = FCaption.empty() ? std::string(" ") : FCaption;
    const int32_t w = TextRenderer()->TextWidth(font, text);
    const int32_t h = TextRenderer()->TextHeight(font, text);
    int32_t left = FLeft;
    // Keeps the right edge: left 100, width 65 and text 40 wide give left 125, still ending at
    // 165.
    if (FAlignment == taRightJustify) left += FWidth - w;
    SetBounds(left, FTop, w, h);
}

// Negative when the text is wider than the label: width 65 and text 80 give -15 right-justified
// and -7 centred, as the division drops the fraction.
int32_t TLabel::TextLeft(int32_t TextWidth) const {
    if (FAlignment == taRightJustify) return FWidth - TextWidth;
    if (FAlignment == taCenter) return (FWidth - TextWidth) / 2;
    return 0;
}

TRect TLabel::PaintRect() const {
    const TRect bounds = BoundsRect();
    const int32_t w = TextRenderer()->TextWidth(EffectiveFont(*this), FCaption);
    if (w <= FWidth) return bounds;
    const int32_t x = FLeft + TextLeft(w);
    // With left 100, width 65 and centred text 80 wide, x is 93 and the area runs from 93 to 173.
    return {std::min(bounds.Left, x), bounds.Top, std::max(bounds.Right, x + w), bounds.Bottom};
}

void TLabel::Paint() {
    TCanvas* canvas = Canvas();
    // Must precede the TextWidth call below, which measures with the canvas's font.
    canvas->Font()->Assign(&EffectiveFont(*this));
    if (!FTransparent) {
        canvas->Brush()->SetColor(FColor);
        canvas->FillRect({0, 0, FWidth, FHeight});
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(TextLeft(canvas->TextWidth(FCaption)), 0, FCaption);
}

}  // namespace quenlix
