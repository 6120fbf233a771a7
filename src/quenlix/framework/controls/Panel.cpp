/*
 * Lays out and paints a bevelled container. Setters that alter the inset go through LayoutChanged,
 * which realigns the children and then asks for a repaint. ClientRect and PaintDecoration each
 * count the outer bevel, the border and the inner bevel, so aligned children and the caption share
 * one rectangle; a change to one calculation needs the same change in the other.
 */
#include "quenlix/framework/controls/Panel.h"

namespace quenlix {

namespace {
// One ring of a bevel: the top and left edges in Top, the right and bottom edges
// in Bottom; the bottom-left and top-right corners belong to the bottom colour.
void FrameRing(TCanvas& Canvas, const TRect& R, TColor Top, TColor Bottom) {
    // Wide bevels on a small panel can shrink a ring to nothing.
    if (R.IsEmpty()) return;
    Canvas.Brush()->SetColor(Top);
    // Right and Bottom are exclusive: on a 10 by 10 ring at the origin these two strips stop at
    // row 8 and column 8, leaving (0, 9) and (9, 0) to Bottom.
    Canvas.FillRect({R.Left, R.Top, R.Left + 1, R.Bottom - 1});
    Canvas.FillRect({R.Left, R.Top, R.Right - 1, R.Top + 1});
    Canvas.Brush()->SetColor(Bottom);
    Canvas.FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
    Canvas.FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
}

// A positive By moves each side inward, and the sides may cross: width 4 shrunk by 3 gives Left 3,
// Right 1.
TRect Inflate(const TRect& R, int By) { return {R.Left + By, R.Top + By, R.Right - By, R.Bottom - By}; }

// Draws Width rings of the bevel and returns the rectangle inside it.
TRect DrawBevel(TCanvas& Canvas, TRect R, TBevelCut Cut, int Width) {
    if (Cut == bvNone) return R;
    // bvSpace draws nothing yet still takes Width pixels on each side; bvNone takes none.
    if (Cut != bvSpace) {
        const TColor top = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
        for (int i = 0; i < Width; ++i) FrameRing(Canvas, Inflate(R, i), top, bottom);
    }
    return Inflate(R, Width);
}
}  // namespace

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 185;
    FHeight = 41;
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    if (FBevelOuter == Value) return;
    FBevelOuter = Value;
    LayoutChanged();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    if (FBevelInner == Value) return;
    FBevelInner = Value;
    LayoutChanged();
}

void TPanel::SetBevelWidth(int Value) {
    if (Value < 1) Value = 1;
    if (FBevelWidth == Value) return;
    FBevelWidth = Value;
    LayoutChanged();
}

void TPanel::SetBorderWidth(int Value) {
    if (Value < 0) Value = 0;
    if (FBorderWidth == Value) return;
    FBorderWidth = Value;
    LayoutChanged();
}

void TPanel::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    // Only the caption moves, so the children need no realigning.
    Invalidate();
}

TRect TPanel::ClientRect() const {
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    const TRect r = Inflate({0, 0, FWidth, FHeight}, inset);
    // Crossed sides collapse to an empty rectangle, so Realign never starts from a negative width
    // or height.
    if (r.Right < r.Left || r.Bottom < r.Top) return {r.Left, r.Top, r.Left, r.Top};
    return r;
}

void TPanel::LayoutChanged() {
    Realign();
    Invalidate();
}

void TPanel::PaintDecoration(TCanvas& Canvas) {
    TRect r{0, 0, FWidth, FHeight};
    r = DrawBevel(Canvas, r, FBevelOuter, FBevelWidth);
    r = Inflate(r, FBorderWidth);  // the border keeps the panel's colour, already filled
    r = DrawBevel(Canvas, r, FBevelInner, FBevelWidth);
    if (FCaption.empty() || r.IsEmpty()) return;
    Canvas.Font()->Assign(Font());
    Canvas.Brush()->SetStyle(bsClear);
    const int32_t w = Canvas.TextWidth(FCaption);
    const int32_t h = Canvas.TextHeight(FCaption);
    int32_t x = r.Left;
    if (FAlignment == taCenter) x = r.Left + (r.Width() - w) / 2;
    else if (FAlignment == taRightJustify) x = r.Right - w;
    // A caption wider than r starts outside it: 100 pixels centred in 60 begin 20 to the left.
    // Intersecting with the saved clip keeps the text inside both r and the region being painted.
    const TRect saved = Canvas.ClipRect();
    Canvas.SetClipRect(saved.Intersect(r));
    Canvas.TextOut(x, r.Top + (r.Height() - h) / 2, FCaption);
    Canvas.SetClipRect(saved);
}

}  // namespace quenlix
