/*
 * Lets a control without a window draw on its parent's surface through a canvas of its own. During
 * a paint, PaintOn sets the origin and clip and calls Paint; at other times Target sets them
 * whenever it is asked for the surface, and OnChange presents the result. FPainting tells the two
 * cases apart.
 */
#include "quenlix/framework/controls/GraphicControl.h"

#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/classes/ScopeExit.h"

namespace quenlix {

// Draws on the parent's surface in the control's own coordinates. Outside a
// paint, each drawing call is shown at once.
class TGraphicControl::TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TGraphicControl* Control) : FControl(Control) {
        OnChange = [this](TObject*) {
            if (!FControl->FPainting && FControl->Parent() != nullptr) {
                const TRect r = FControl->BoundsRect().Intersect(EffectiveClip());
                if (!r.IsEmpty()) FControl->Parent()->Present(r);
            }
        };
    }

    TBitmapImage* Target() override {
        TWinControl* parent = FControl->Parent();
        if (parent == nullptr) return nullptr;
        TBitmapImage* surface = parent->Surface();
        // During a paint PaintOn's clip must stand; resetting it here would let drawing spill
        // outside the region being painted.
        if (!FControl->FPainting && surface != nullptr) {
            SetOrigin({FControl->Left(), FControl->Top()});
            // A control at 10,20 sized 100 by 50 on an 80 by 60 surface gets the clip 10,20 to
            // 80,60.
            SetClipRect(FControl->BoundsRect().Intersect({0, 0, surface->Width(), surface->Height()}));
        }
        return surface;
    }

private:
    TGraphicControl* FControl;
};

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() { return FCanvas.get(); }

void TGraphicControl::PaintOn(TBitmapImage& Surface, const TRect& Clip) {
    const TRect clip = Clip.Intersect(PaintRect()).Intersect({0, 0, Surface.Width(), Surface.Height()});
    if (clip.IsEmpty()) return;
    // The former value is put back rather than false, so a nested paint does not end the outer
    // one.
    const bool wasPainting = FPainting;
    FPainting = true;
    const TScopeExit restore([this, wasPainting] { FPainting = wasPainting; });
    FCanvas->SetOrigin({FLeft, FTop});
    FCanvas->SetClipRect(clip);
    Paint();
}

}  // namespace quenlix
