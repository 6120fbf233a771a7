/*
 * Keeps a control's bounds, look and mouse state and turns changes into invalidated rectangles on
 * the parent, whose surface it is painted on. Without a parent the values are still stored, but
 * there is nothing to paint. A left press and its release are joined through FMouseDown, which
 * decides whether Click runs.
 */
#include "quenlix/framework/controls/Control.h"

#include <algorithm>

#include "quenlix/framework/controls/WinControl.h"

namespace quenlix {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    // PaintRect depends on the bounds, so the old area is taken before they change; otherwise the
    // place the control leaves would not be repainted.
    const TRect old = PaintRect();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FParent != nullptr && FVisible) {
        FParent->InvalidateRect(old);
        FParent->InvalidateRect(PaintRect());
    }
    BoundsChanged();
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    // Goes to the parent directly, since Invalidate does nothing once FVisible is false and a
    // control being hidden would stay on the surface.
    if (FParent != nullptr) FParent->InvalidateRect(PaintRect());
}

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Invalidate();
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    if (FParent != nullptr) FParent->Realign();
}

void TControl::SetColor(TColor Value) {
    // Cleared before the early return, so setting the colour the control already has still
    // detaches it from the parent's.
    FParentColor = false;
    if (FColor == Value) return;
    FColor = Value;
    Invalidate();
}

void TControl::SetParentColor(bool Value) {
    FParentColor = Value;
    if (Value && FParent != nullptr) FColor = FParent->Color();
    Invalidate();
}

void TControl::SetCaption(const std::string& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Invalidate();
}

void TControl::SetParent(TWinControl* Value) {
    if (FParent == Value) return;
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (Value != nullptr) Value->InsertControl(this);
}

void TControl::Invalidate() {
    if (FParent != nullptr && FVisible) FParent->InvalidateRect(PaintRect());
}

TTimerId TControl::StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) {
    if (FParent != nullptr) return FParent->StartTimer(Milliseconds, std::move(OnTimeout));
    return Backend().StartTimer(Milliseconds, std::move(OnTimeout));
}

void TControl::StopTimer(TTimerId Timer) {
    if (FParent != nullptr) FParent->StopTimer(Timer);
    else Backend().StopTimer(Timer);
}

void TControl::Repaint() {
    if (FParent == nullptr || !FVisible) return;
    // An opaque control covering all it paints needs no background under it.
    if ((FControlStyle & csOpaque) != 0 && IsGraphic() && PaintRect() == BoundsRect()) {
        TBitmapImage* surface = FParent->Surface();
        if (surface == nullptr) return;
        // Limits painting to the surface: a control from 90 to 110 on a surface 100 wide paints 90
        // to 100, and one wholly outside paints nothing.
        const TRect r = BoundsRect().Intersect({0, 0, surface->Width(), surface->Height()});
        if (r.IsEmpty()) return;
        PaintOn(*surface, r);
        FParent->PresentNow(r);
        return;
    }
    FParent->RepaintRegion(PaintRect());
}

void TControl::Update() {
    if (FParent != nullptr) FParent->ProcessPaints();
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) FMouseDown = true;
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Worked out before the flag is cleared. X and Y are relative to the control, so at a width of
    // 75 an X of 0 to 74 counts as inside.
    const bool clicked = Button == mbLeft && FMouseDown && X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
    if (Button == mbLeft) FMouseDown = false;
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
    // FEnabled is read after OnMouseUp, so a handler that disables the control also stops the
    // click.
    if (clicked && FEnabled) Click();
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

}  // namespace quenlix
