#pragma once
// What the handles of the DIB calls point at. A device context belongs to a
// canvas (or is the screen's, with no canvas); it remembers the palette
// selected into it, which nothing else looks at.
#include <vector>

#include "quenlix/framework/gdi/GdiTypes.h"
#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

class TCanvas;

struct TPaletteObject {
    std::vector<TRGBQuad> Entries;
};

struct TDeviceContext {
    TCanvas* Canvas = nullptr;  // nullptr: the screen
    HPALETTE Palette = nullptr;
};

}  // namespace quenlix
