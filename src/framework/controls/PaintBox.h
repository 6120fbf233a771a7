#pragma once
// TPaintBox: an area whose owner draws it in OnPaint. Paint fills nothing: it
// sets the canvas's brush to the box's colour and its font to the box's font,
// then calls OnPaint.
#include "QuenlixExport.h"
#include "framework/controls/GraphicControl.h"

namespace quenlix {

class QUENLIX_EXPORT TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);

    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

}  // namespace quenlix
