#pragma once
// TPaintBox: an area whose owner draws it in OnPaint. Paint fills nothing: it
// sets the canvas's brush to the box's colour and its font to the box's font,
// then calls OnPaint.
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/GraphicControl.h"

namespace quenlix {

/// A graphic control whose painting is its OnPaint handler's, on Canvas().
class QUENLIX_EXPORT TPaintBox : public TGraphicControl {
public:
    /// Makes a paint box owned by AOwner.
    explicit TPaintBox(TComponent* AOwner);

    /// Draws the paint box on Canvas(); runs at each paint.
    TNotifyEvent OnPaint;

protected:
    /// Runs OnPaint.
    void Paint() override;
};

}  // namespace quenlix
