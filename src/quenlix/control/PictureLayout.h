#pragma once
// Where a TQuenlix draws its picture, as a value: the control's display
// properties and size, taken on its own thread, so another thread (a worker
// preparing the smoothed drawing of a picture being loaded) can lay a picture
// out exactly as the control's paint will. Exported for the Qt integration
// (libquenlix-widgets), not part of the documented interface.
#include <cstdint>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/control/Quenlix.h"

namespace quenlix {

struct QUENLIX_EXPORT TPictureLayout {
    TScaleStyle Style = ssNormal;
    bool Center = false;
    bool Border = false;
    bool OverSize = false;
    bool Transparent = false;
    bool Smooth = false;
    int32_t Width = 0;   // the control's size
    int32_t Height = 0;
    double Zoom = 0;     // 0: laid out by Style; above 0: drawn at that scale around ViewCenter
    TPointF ViewCenter;  // as the control holds it; clamped by the functions below

    bool operator==(const TPictureLayout&) const = default;
};

// The control's display properties at its size now.
QUENLIX_EXPORT TPictureLayout LayoutOf(const TQuenlix& Control);
// The same properties at another size (the size a host is about to give it).
QUENLIX_EXPORT TPictureLayout LayoutOf(const TQuenlix& Control, int32_t Width, int32_t Height);

// The rectangle (control coordinates) a picture of PictureWidth x
// PictureHeight is drawn into; empty when the control has no inner area or the
// picture no pixels. May reach beyond the control (Normal, the one-way stretches).
QUENLIX_EXPORT TRect PictureRect(const TPictureLayout& Layout, int32_t PictureWidth, int32_t PictureHeight);

// The view centre the control shows at Layout's size: Layout.ViewCenter
// clamped so the picture leaves no more empty space than needed (an axis
// where the zoomed picture is not larger than the inner area: the picture's
// middle). At Zoom 0, the picture's middle; without an inner area, as it is.
QUENLIX_EXPORT TPointF ClampedViewCenter(const TPictureLayout& Layout, int32_t PictureWidth, int32_t PictureHeight);

// The picture point (picture pixels, fractional) under a control point, by
// the rectangle Rect the picture of PictureWidth x PictureHeight is drawn into.
TPointF PicturePointIn(const TRect& Rect, int32_t PictureWidth, int32_t PictureHeight, const TPointF& ControlPoint);

// The control's client area (what a paint can show).
inline TRect ClientArea(const TPictureLayout& Layout) { return {0, 0, Layout.Width, Layout.Height}; }

}  // namespace quenlix
