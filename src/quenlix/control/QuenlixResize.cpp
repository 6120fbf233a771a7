// TQuenlix::Resize and TQuenlix::Crop: the picture's size changed through the
// bitmap functions of Resize.h, without the pixel buffer (the result is a new
// image either way).
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/Resize.h"
#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

void TQuenlix::Resize(int32_t Width, int32_t Height) {
    FreezeFrame();
    ReleaseBits();
    // Runs the picture's change event, so PictureChanged lays the control out anew.
    quenlix::Resize(*Picture()->Bitmap(), Width, Height);
    Repaint();
}

void TQuenlix::Crop(const TRect& Rect) {
    FreezeFrame();
    ReleaseBits();
    quenlix::Crop(*Picture()->Bitmap(), Rect);
    Repaint();
}

}  // namespace quenlix
