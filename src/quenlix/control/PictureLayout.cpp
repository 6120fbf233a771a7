#include "quenlix/control/PictureLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    layout.Zoom = Control.Zoom();
    layout.ViewCenter = Control.ViewCenter();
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
// The zoomed picture's length along one axis; kept inside what a rectangle's
// coordinates hold.
int64_t ZoomedLength(int32_t Picture, double Zoom) {
    return std::min<int64_t>(std::llround(static_cast<double>(Picture) * Zoom), int64_t{1} << 30);
}

// The view centre along one axis of Inner pixels (see ClampedViewCenter).
double ClampedAxis(double Center, int32_t Inner, int32_t Picture, double Zoom) {
    const double middle = static_cast<double>(Picture) / 2;
    if (ZoomedLength(Picture, Zoom) <= Inner) return middle;
    const double low = static_cast<double>(Inner) / 2 / Zoom;
    const double high = static_cast<double>(Picture) - low;
    // Rounding may call a picture a pixel under the area larger: it stays centred.
    if (low > high) return middle;
    return std::clamp(Center, low, high);
}

// The picture's place along one axis at Zoom around Center: [start, start + length).
std::pair<int32_t, int32_t> ZoomedAxis(double Center, int32_t Inner, int32_t Picture, double Zoom) {
    const int64_t length = ZoomedLength(Picture, Zoom);
    int64_t start = 0;
    if (length <= Inner) start = (Inner - length) / 2;  // as Center centres
    else start = std::llround(static_cast<double>(Inner) / 2 - ClampedAxis(Center, Inner, Picture, Zoom) * Zoom);
    start = std::clamp<int64_t>(start, -(int64_t{1} << 30), int64_t{1} << 30);
    return {static_cast<int32_t>(start), static_cast<int32_t>(start + length)};
}

// The inner area's size (inside the border); 0 or less for none.
std::pair<int32_t, int32_t> InnerSize(const TPictureLayout& Layout) {
    const int32_t inset = Layout.Border ? 2 : 0;
    return {Layout.Width - inset, Layout.Height - inset};
}
}  // namespace

TPointF ClampedViewCenter(const TPictureLayout& Layout, int32_t PW, int32_t PH) {
    const TPointF middle{static_cast<double>(PW) / 2, static_cast<double>(PH) / 2};
    const auto [W, H] = InnerSize(Layout);
    if (Layout.Zoom <= 0 || PW <= 0 || PH <= 0) return middle;
    if (W <= 0 || H <= 0) return Layout.ViewCenter;  // nothing shown: nothing to clamp to
    return {ClampedAxis(Layout.ViewCenter.X, W, PW, Layout.Zoom), ClampedAxis(Layout.ViewCenter.Y, H, PH, Layout.Zoom)};
}

TPointF PicturePointIn(const TRect& Rect, int32_t PW, int32_t PH, const TPointF& ControlPoint) {
    if (Rect.IsEmpty()) return {};
    return {(ControlPoint.X - Rect.Left) * PW / Rect.Width(), (ControlPoint.Y - Rect.Top) * PH / Rect.Height()};
}

TRect PictureRect(const TPictureLayout& Layout, int32_t PW, int32_t PH) {
    const auto [W, H] = InnerSize(Layout);
    // A bordered control under 2 pixels has no inner area: only the frame is drawn.
    if (PW == 0 || PH == 0 || W <= 0 || H <= 0) return {};
    if (Layout.Zoom > 0) {
        const auto [left, right] = ZoomedAxis(Layout.ViewCenter.X, W, PW, Layout.Zoom);
        const auto [top, bottom] = ZoomedAxis(Layout.ViewCenter.Y, H, PH, Layout.Zoom);
        const int32_t b = Layout.Border ? 1 : 0;
        return TRect{left, top, right, bottom}.Offset(b, b);
    }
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
