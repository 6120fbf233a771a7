#pragma once
// TWinControl. A windowed control (forms, panels) owns a surface, a 32-bit pixel
// buffer of its client size. Painting a region fills it with the control's
// colour, runs PaintDecoration, then paints each visible graphic child that
// meets the region, in z-order, clipped to the region and the child, and hands
// the region to the backend (if the control has a native window) to show.
#include <vector>

#include "QuenlixExport.h"
#include "framework/controls/Control.h"
#include "framework/backend/Backend.h"

namespace quenlix {

class QUENLIX_EXPORT TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(Index); }
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);

    // The 32-bit surface: the control's whole area (a form: its client area);
    // children's coordinates are relative to its top-left corner.
    TBitmapImage* Surface();
    virtual TPoint SurfaceSize() const { return {FWidth, FHeight}; }

    // Paints Region (client coordinates) into the surface and shows it.
    void PaintRegion(const TRect& Region);
    // Paints everything marked by Invalidate (the backend calls it; tests too).
    void ProcessPaints();
    void InvalidateRect(const TRect& Region);
    const TRect& InvalidRegion() const { return FInvalid; }
    void Invalidate() override;
    void Repaint() override;
    // Applies child alignment (alClient and friends).
    void Realign();

    void BoundsChanged() override;
    void SetParent(TWinControl* Value) override;

    // Hooks for the backend: a native window shows the surface.
    void* NativeHandle() const { return FNative; }
    void SetNativeHandle(void* Handle) { FNative = Handle; }
    bool HandleAllocated() const { return FNative != nullptr; }
    // Shows a painted region on screen (no-op without a native window): at the
    // next turn of the event loop, or at once while a Repaint runs.
    virtual void Present(const TRect& Region);
    // Shows a painted region before returning (Repaint of a graphic child).
    void PresentNow(const TRect& Region);
    // Paints Region and shows it before returning.
    void RepaintRegion(const TRect& Region);
    // Tells the backend that a paint is pending (no-op without a native window).
    virtual void PaintRequested();

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }
    // Whether the control takes the keyboard focus by the Tab key (scroll bars, buttons).
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    // Asks for the keyboard focus (the backend moves it when the widget exists).
    void SetFocus();

    void SetVisible(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetCaption(const std::string& Value) override;

protected:
    // Tells the backend about a change when the control has a native widget.
    void NativeChanged(TNativeChange What);

    // The control's own decoration after the background fill (a panel's bevel).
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
