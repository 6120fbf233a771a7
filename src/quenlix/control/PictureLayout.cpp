#include "quenlix/control/PictureLayout.h"

#include <cmath>

#include "quenlix/control/FittedSize.h"

namespace quenlix {

TPictureLayout LayoutOf(const TQuenlix& Control) { return LayoutOf(Control, Control.Width(), Control.Height()); }

TPictureLayout LayoutOf(const TQuenlix& Control, int32_t Width, int32_t Height) {
    TPictureLayout layout;
    layout.Style = Control.ScaleStyle();
    layout.Center = Control.Center();
    layout.Border = Control.Border();
    layout.OverSize = Control.OverSize();
    layout.Transparent = Control.Transparent();
    layout.Smooth = Control.Smooth();
    layout.Width = Width;
    layout.Height = Height;
    return layout;
}

namespace {
// The destination rectangle of the picture inside an inner area of W x H.
TRect StyleRect(TScaleStyle Style, bool OverSize, int32_t W, int32_t H, int32_t PW, int32_t PH) {
    switch (Style) {
        case ssNormal: return {0, 0, PW, PH};
        case ssScale: {
            // The factors are held as 32-bit floats; the products are exact in double.
            const float sx = SingleScale(W, PW);
            const float sy = SingleScale(H, PH);
            float s = sy < sx ? sy : sx;
            if (s > 1.0f && !OverSize) s = 1.0f;
            return {0, 0, static_cast<int32_t>(std::trunc(static_cast<double>(PW) * s)),
                    static_cast<int32_t>(std::trunc(static_cast<double>(PH) * s))};
        }
        case ssStretchXY: return {0, 0, W, H};
        case ssStretchX: return {0, 0, W, PH};
        case ssStretchY: return {0, 0, PW, H};
    }
    return {0, 0, PW, PH};
}
}  // namespace

TRect PictureRect(const TPictureLayout& Layout, int32_t PW, int32_t PH) {
    int32_t W = Layout.Width;
    int32_t H = Layout.Height;
    if (Layout.Border) {
        W -= 2;
        H -= 2;
    }
    // A bordered control under 2 pixels has no inner area: only the frame is drawn.
    if (PW == 0 || PH == 0 || W <= 0 || H <= 0) return {};
    TRect R = StyleRect(Layout.Style, Layout.OverSize, W, H, PW, PH);
    if (Layout.Center) {
        const int32_t w = R.Right - R.Left;
        const int32_t h = R.Bottom - R.Top;
        const int32_t x = (W - w) / 2;  // truncates toward zero, as div does
        const int32_t y = (H - h) / 2;
        R = {x, y, x + w, y + h};
    }
    if (Layout.Border) R = R.Offset(1, 1);
    return R;
}

}  // namespace quenlix
