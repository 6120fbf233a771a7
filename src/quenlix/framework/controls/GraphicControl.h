#pragma once
// TGraphicControl. An opaque graphic control (csOpaque) leaves its parent's
// background under it unpainted. Drawing on a graphic control's Canvas outside a
// paint writes straight into the parent's surface and is shown without any paint
// handler.
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/Control.h"
#include "quenlix/framework/controls/WinControl.h"  // a graphic control always works through its parent

namespace quenlix {

/// A control without a window of its own: it paints on its parent's surface.
class QUENLIX_EXPORT TGraphicControl : public TControl {
public:
    /// Makes a graphic control owned by AOwner.
    explicit TGraphicControl(TComponent* AOwner);
    /// Frees the control's canvas.
    ~TGraphicControl() override;

    /// Valid while the control paints; outside a paint it draws straight onto the
    /// parent's surface (shown at once).
    TCanvas* Canvas();

    bool IsGraphic() const override { return true; }
    void PaintOn(TBitmapImage& Surface, const TRect& Clip) override;

protected:
    /// Draws the control on Canvas(); called while the parent paints a region that meets it.
    virtual void Paint() {}

private:
    class TControlCanvas;
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FPainting = false;
};

}  // namespace quenlix
