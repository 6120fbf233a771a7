/*
 * Keeps a control's children, its pixel surface and the region waiting for paint, and ties them to
 * an optional native widget. InvalidateRect merges changes into FInvalid and requests a paint;
 * ProcessPaints later takes that region to PaintRegion, which draws it and calls Present. Repaint
 * and RepaintRegion paint without waiting. Backend calls are skipped while there is no native
 * widget, so layout and painting also work without a window.
 */
#include "quenlix/framework/controls/WinControl.h"

#include <algorithm>

#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FControlStyle |= csAcceptsControls;
}

TWinControl::~TWinControl() {
    // The native widgets go first, while the children are still linked: the
    // backend clears their handles too.
    if (FNative != nullptr) Backend().DestroyHandle(this);
    if (FParent != nullptr) FParent->RemoveControl(this);
    // The children are not freed here; a child that outlives this control must not keep a pointer
    // to it.
    for (TControl* c : FControls) c->FParent = nullptr;
    FControls.clear();
}

void TWinControl::InsertControl(TControl* Control) {
    if (Control == nullptr) return;
    // A second insert of the same child changes nothing, not even its place in the z-order.
    if (std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return;
    FControls.push_back(Control);
    Control->FParent = this;
    if (Control->ParentColor()) Control->FColor = FColor;
    if (Control->Align() != alNone) Realign();
    Control->Invalidate();
    // A windowed child joining a parent that is already on screen gets its widget now.
    if (FNative != nullptr && !Control->IsGraphic())
        Backend().CreateHandle(static_cast<TWinControl*>(Control));
}

void TWinControl::RemoveControl(TControl* Control) {
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end()) return;
    if (Control->Visible()) InvalidateRect(Control->PaintRect());
    // dynamic_cast, not IsGraphic: a child leaving from its destructor is no longer
    // what it was (a windowed child leaves from ~TWinControl, still windowed).
    if (auto* win = dynamic_cast<TWinControl*>(Control); win != nullptr && win->FNative != nullptr)
        Backend().DestroyHandle(win);
    // The link is cut only after the widget is destroyed, so the backend still finds the child
    // under its parent.
    FControls.erase(it);
    Control->FParent = nullptr;
}

TBitmapImage* TWinControl::Surface() {
    const TPoint size = SurfaceSize();
    // A control without area has no surface, so callers must expect nullptr.
    if (size.X <= 0 || size.Y <= 0) {
        FSurface.reset();
        return nullptr;
    }
    // A size change replaces the buffer and loses its pixels, so the whole area is marked for
    // painting.
    if (!FSurface || FSurface->Width() != size.X || FSurface->Height() != size.Y) {
        FSurface = std::make_unique<TBitmapImage>(size.X, size.Y, pf32bit);
        const uint32_t rgb = ColorToRGB(FColor);  // 0x00BBGGRR; the image takes 0x00RRGGBB
        // Swaps the red and blue bytes: 0x000000FF becomes 0x00FF0000.
        FSurface->Fill(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
        FInvalid = {0, 0, size.X, size.Y};
    }
    return FSurface.get();
}

namespace {
// Rect minus Hole, as up to four rectangles.
void Subtract(const TRect& r, const TRect& hole, std::vector<TRect>& out) {
    // The strips above and below take the full width, so the pieces never overlap. A hole {2, 2,
    // 5, 5} in {0, 0, 10, 10} leaves {0, 0, 10, 2}, {0, 5, 10, 10}, {0, 2, 2, 5} and {5, 2, 10,
    // 5}.
    const TRect h = r.Intersect(hole);
    if (h.IsEmpty()) {
        out.push_back(r);
        return;
    }
    if (h.Top > r.Top) out.push_back({r.Left, r.Top, r.Right, h.Top});
    if (h.Bottom < r.Bottom) out.push_back({r.Left, h.Bottom, r.Right, r.Bottom});
    if (h.Left > r.Left) out.push_back({r.Left, h.Top, h.Left, h.Bottom});
    if (h.Right < r.Right) out.push_back({h.Right, h.Top, r.Right, h.Bottom});
}
}  // namespace

void TWinControl::PaintRegion(const TRect& Region) {
    TBitmapImage* surface = Surface();
    if (surface == nullptr) return;
    // Clipping here keeps the row-by-row background fill inside the pixel buffer.
    const TRect region = Region.Intersect({0, 0, surface->Width(), surface->Height()});
    if (region.IsEmpty()) return;

    // Background, except under opaque graphic children.
    std::vector<TRect> background{region};
    for (TControl* c : FControls) {
        // Pixels under an opaque child come from that child alone: whatever it leaves unpainted
        // within its bounds keeps its old content.
        if (!c->Visible() || !c->IsGraphic() || (c->ControlStyle() & csOpaque) == 0) continue;
        std::vector<TRect> rest;
        for (const TRect& r : background) Subtract(r, c->BoundsRect(), rest);
        background.swap(rest);
    }
    const uint32_t rgb = ColorToRGB(FColor);
    const uint32_t pixel = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    for (const TRect& r : background)
        for (int32_t y = r.Top; y < r.Bottom; ++y) surface->FillSpan(y, r.Left, r.Right, pixel);

    TImageCanvas canvas(surface);
    // With this clip a decoration may draw itself whole, as a panel does with its bevels, and
    // still touch only the region.
    canvas.SetClipRect(region);
    PaintDecoration(canvas);

    for (TControl* c : FControls) {
        if (!c->Visible() || !c->IsGraphic()) continue;
        const TRect r = region.Intersect(c->PaintRect());
        if (!r.IsEmpty()) c->PaintOn(*surface, r);
    }
    Present(region);
}

void TWinControl::ProcessPaints() {
    Surface();  // a new surface marks itself invalid as a whole
    if (FInvalid.IsEmpty()) return;
    const TRect r = FInvalid;
    // Cleared before painting, so that a handler which invalidates something while it runs leaves
    // its mark for the next round.
    FInvalid = {};
    PaintRegion(r);
}

void TWinControl::InvalidateRect(const TRect& Region) {
    const TPoint size = SurfaceSize();
    const TRect r = Region.Intersect({0, 0, size.X, size.Y});
    if (r.IsEmpty()) return;
    // One bounding box stands for all marks: {0, 0, 10, 10} and {50, 50, 60, 60} merge into {0, 0,
    // 60, 60}, and the space between is painted too.
    if (FInvalid.IsEmpty()) FInvalid = r;
    else
        FInvalid = {std::min(FInvalid.Left, r.Left), std::min(FInvalid.Top, r.Top), std::max(FInvalid.Right, r.Right),
                    std::max(FInvalid.Bottom, r.Bottom)};
    PaintRequested();
}

void TWinControl::Invalidate() {
    const TPoint size = SurfaceSize();
    InvalidateRect({0, 0, size.X, size.Y});
}

void TWinControl::Repaint() {
    const TPoint size = SurfaceSize();
    // The full area is painted right below, so earlier marks are dropped.
    FInvalid = {};
    RepaintRegion({0, 0, size.X, size.Y});
}

void TWinControl::RepaintRegion(const TRect& Region) {
    // A counter rather than a flag, so a nested repaint does not end immediate showing for the
    // outer one; the scope exit lowers it even when a paint handler throws.
    ++FPresentNowDepth;
    const TScopeExit leave([this] { --FPresentNowDepth; });
    PaintRegion(Region);
}

void TWinControl::PresentNow(const TRect& Region) {
    // Paints nothing itself: the surface must already hold the region's pixels.
    if (FNative != nullptr) Backend().Present(this, Region, pmNow);
}

void TWinControl::PaintRequested() {
    if (FNative != nullptr) Backend().PaintRequested(this);
}

void TWinControl::SetFocus() { NativeChanged(ncFocus); }

void TWinControl::SetVisible(bool Value) {
    // Tested here as well as relying on the base setter, so the backend hears only of real
    // changes, and only once the new value is stored.
    if (FVisible == Value) return;
    TControl::SetVisible(Value);
    NativeChanged(ncVisible);
}

void TWinControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    TControl::SetEnabled(Value);
    NativeChanged(ncEnabled);
}

void TWinControl::SetCaption(const std::string& Value) {
    if (FCaption == Value) return;
    TControl::SetCaption(Value);
    NativeChanged(ncCaption);
}

void TWinControl::NativeChanged(TNativeChange What) {
    if (FNative != nullptr) Backend().ControlChanged(this, What);
}

void TWinControl::Realign() {
    // client is the space still free, and each aligned child cuts its strip from it in list order.
    // In 200 by 100, an alTop child of height 20 followed by an alLeft child of width 50 leaves
    // {50, 20, 200, 100}; in the reverse order the left child would get the full height.
    TRect client = ClientRect();
    for (TControl* c : FControls) {
        switch (c->Align()) {
            case alNone: break;
            case alTop:
                c->SetBounds(client.Left, client.Top, client.Width(), c->Height());
                // The height is read again after SetBounds, so the strip removed matches the size
                // the child really has.
                client.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(client.Left, client.Bottom - c->Height(), client.Width(), c->Height());
                client.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(client.Left, client.Top, c->Width(), client.Height());
                client.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(client.Right - c->Width(), client.Top, c->Width(), client.Height());
                client.Right -= c->Width();
                break;
            case alClient: break;
        }
    }
    // Handled in a second pass because alClient takes what the others leave, wherever it stands in
    // the list. Several such children get the same rectangle.
    for (TControl* c : FControls)
        if (c->Align() == alClient) c->SetBounds(client.Left, client.Top, client.Width(), client.Height());
}

void TWinControl::BoundsChanged() {
    // Children are placed for the new size before the backend learns of the new bounds.
    Realign();
    Invalidate();
    NativeChanged(ncBounds);
}

void TWinControl::SetParent(TWinControl* Value) { TControl::SetParent(Value); }

void TWinControl::Present(const TRect& Region) {
    if (FNative != nullptr) Backend().Present(this, Region, FPresentNowDepth > 0 ? pmNow : pmLater);
}

}  // namespace quenlix
