#pragma once
// TWinControl. A windowed control (forms, panels) owns a surface, a 32-bit pixel
// buffer of its client size. Painting a region fills it with the control's
// colour, runs PaintDecoration, then paints each visible graphic child that
// meets the region, in z-order, clipped to the region and the child, and hands
// the region to the backend (if the control has a native window) to show.
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/Control.h"
#include "quenlix/framework/backend/Backend.h"

namespace quenlix {

/// A control with a surface of its own that holds child controls: forms, panels, scroll bars, buttons.
class QUENLIX_EXPORT TWinControl : public TControl {
public:
    /// Makes a windowed control owned by AOwner, with no children.
    explicit TWinControl(TComponent* AOwner);
    /// Drops the native widget, leaves the parent and unlinks the children (their owner frees them).
    ~TWinControl() override;

    /// How many child controls the control holds.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    /// The child at Index, in z-order (bottom first).
    TControl* Controls(int Index) const { return FControls.at(Index); }
    /// Adds Control as the topmost child (SetParent calls it).
    void InsertControl(TControl* Control);
    /// Takes Control out of the children.
    void RemoveControl(TControl* Control);

    /// The 32-bit surface: the control's whole area (a form: its client area);
    /// children's coordinates are relative to its top-left corner.
    TBitmapImage* Surface();
    /// The size the surface has: the control's, or a form's client size.
    virtual TPoint SurfaceSize() const { return {FWidth, FHeight}; }

    /// Paints Region (client coordinates) into the surface and shows it.
    void PaintRegion(const TRect& Region);
    /// Paints everything marked by Invalidate (the backend calls it; tests too).
    void ProcessPaints();
    /// Marks Region (client coordinates) for the next paint.
    void InvalidateRect(const TRect& Region);
    /// The region marked for the next paint (empty: none).
    const TRect& InvalidRegion() const { return FInvalid; }
    void Invalidate() override;
    void Repaint() override;
    /// Applies child alignment (alClient and friends).
    void Realign();

    void BoundsChanged() override;
    void SetParent(TWinControl* Value) override;

    /// Hooks for the backend: a native window shows the surface.
    void* NativeHandle() const { return FNative; }
    /// Records the backend's native widget (nullptr: none).
    void SetNativeHandle(void* Handle) { FNative = Handle; }
    /// Whether the backend has made a native widget for the control.
    bool HandleAllocated() const { return FNative != nullptr; }
    /// Shows a painted region on screen (no-op without a native window): at the
    /// next turn of the event loop, or at once while a Repaint runs.
    virtual void Present(const TRect& Region);
    /// Shows a painted region before returning (Repaint of a graphic child).
    void PresentNow(const TRect& Region);
    /// Paints Region and shows it before returning.
    void RepaintRegion(const TRect& Region);
    /// Tells the backend that a paint is pending (no-op without a native window).
    virtual void PaintRequested();

    /// Position in the Tab key's order among the siblings (-1: none given).
    int TabOrder() const { return FTabOrder; }
    /// Sets the Tab key's order.
    void SetTabOrder(int Value) { FTabOrder = Value; }
    /// Whether the control takes the keyboard focus by the Tab key (scroll bars, buttons).
    bool TabStop() const { return FTabStop; }
    /// Sets whether the Tab key stops at the control.
    void SetTabStop(bool Value) { FTabStop = Value; }
    /// Asks for the keyboard focus (the backend moves it when the widget exists).
    void SetFocus();

    void SetVisible(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetCaption(const std::string& Value) override;

protected:
    /// Tells the backend about a change when the control has a native widget.
    void NativeChanged(TNativeChange What);

    /// The control's own decoration after the background fill (a panel's bevel).
    virtual void PaintDecoration(TCanvas& Canvas) { (void)Canvas; }

private:
    std::vector<TControl*> FControls;
    std::unique_ptr<TBitmapImage> FSurface;
    TRect FInvalid;
    void* FNative = nullptr;
    int FTabOrder = -1;
    bool FTabStop = false;
    int FPresentNowDepth = 0;  // > 0 while Repaint paints: present at once
};

}  // namespace quenlix
