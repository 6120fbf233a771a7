#pragma once
// The control on a parent surface, counting its repaints: where the pixel
// operation tests run the control's operations as the demo calls them.
#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

class TCountingQuenlix : public TQuenlix {
public:
    using TQuenlix::TQuenlix;
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        TQuenlix::Paint();
    }
};

// A 100 x 100 control on a 200 x 200 parent.
struct TQuenlixScene {
    TWinControl parent{nullptr};
    TCountingQuenlix control{nullptr};

    TQuenlixScene() {
        parent.SetBounds(0, 0, 200, 200);
        control.SetBounds(0, 0, 100, 100);
        control.SetParent(&parent);
    }
    // Shows a copy of Picture; the repaints are counted from here on.
    void Show(TBitmap& Picture) {
        control.Picture()->SetGraphic(&Picture);
        control.Paints = 0;
    }
};
