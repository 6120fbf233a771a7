/*
 * Works out target sizes and applies them. PlanResize turns the request into a resampled size and
 * a kept rectangle; ResizePicture resamples first and crops second, because that rectangle is
 * measured in resampled pixels. LoadThumbnail does not go through the control but loads into a
 * picture of its own.
 */
#include "tools/SizeCommands.h"

#include <algorithm>
#include <cmath>

#include "quenlix/control/Quenlix.h"
#include "quenlix/control/Resize.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

namespace {

// Side x Num / Den rounded half up, at least 1.
int32_t Proportional(int64_t Side, int64_t Num, int64_t Den) {
    // Adding half the divisor rounds in whole numbers: Side 3 at 1/2 gives (6 + 2) / 4 = 2. The
    // operands are 64-bit so that the doubled product fits.
    return static_cast<int32_t>(std::max<int64_t>(1, (2 * Side * Num + Den) / (2 * Den)));
}

}  // namespace

TResizePlan PlanResize(const TToolRequest& Request, int32_t Width, int32_t Height) {
    TResizePlan plan;
    const int64_t w = Request.ResizeWidth, h = Request.ResizeHeight;
    // Each side is scaled and rounded separately and kept at 1 or more, so 50% of 3 x 1 is 2 x 1.
    if (Request.ResizeScale > 0) {
        const auto scaled = [&](int32_t Side) {
            return static_cast<int32_t>(std::clamp<double>(std::round(Side * Request.ResizeScale / 100), 1, INT32_MAX));
        };
        plan.Width = scaled(Width);
        plan.Height = scaled(Height);
    } else if (w > 0 && h > 0 && Request.ResizeCrop) {
        // Filled: the side that falls short the more meets the box, the other overflows.
        if (w * Height >= h * Width) {
            // The cross products compare w / Width with h / Height without dividing; the larger
            // factor is used for both sides.
            plan.Width = static_cast<int32_t>(w);
            plan.Height = std::max(static_cast<int32_t>(h), Proportional(Height, w, Width));
        } else {
            // 800 x 600 filling 400 x 400 becomes 533 x 400. The max guards against rounding
            // leaving the side short of the box.
            plan.Width = std::max(static_cast<int32_t>(w), Proportional(Width, h, Height));
            plan.Height = static_cast<int32_t>(h);
        }
        // Halving rounds down, so an odd overflow loses its extra pixel on the right or bottom:
        // 533 - 400 gives left 66, with 67 cut on the right.
        const int32_t left = (plan.Width - static_cast<int32_t>(w)) / 2, top = (plan.Height - static_cast<int32_t>(h)) / 2;
        plan.Kept = {left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
        return plan;
    } else if (w > 0 && h > 0) {
        plan.Width = static_cast<int32_t>(w);
        plan.Height = static_cast<int32_t>(h);
    } else if (w > 0) {
        plan.Width = static_cast<int32_t>(w);
        plan.Height = Proportional(Height, w, Width);
    } else {
        plan.Width = Proportional(Width, h, Height);
        plan.Height = static_cast<int32_t>(h);
    }
    plan.Kept = {0, 0, plan.Width, plan.Height};
    return plan;
}

void ResizePicture(const TToolRequest& Request, TQuenlix& Control) {
    const TResizePlan plan = PlanResize(Request, Control.Picture()->Width(), Control.Picture()->Height());
    Control.Resize(plan.Width, plan.Height);
    if (plan.Kept != TRect{0, 0, plan.Width, plan.Height}) Control.Crop(plan.Kept);
}

void CropPicture(const TToolRequest& Request, TQuenlix& Control) {
    // Right and bottom are exclusive edges: 10,20,640,480 becomes 10, 20, 650, 500.
    Control.Crop({Request.CropLeft, Request.CropTop, Request.CropLeft + Request.CropWidth,
                  Request.CropTop + Request.CropHeight});
}

std::unique_ptr<TBitmap> LoadThumbnail(const TToolRequest& Request, const std::string& Input) {
    // These settings are static, not part of the picture, so they must be set before the load and
    // stay in force after it.
    TPhotoSettings::SetApplyOrientation(!Request.KeepOrientation);
    TPhotoSettings::SetApplyColorProfile(!Request.KeepColors);
    TPicture picture;
    picture.LoadFromFile(Input, TLoadOptions{Request.ThumbnailWidth, Request.ThumbnailHeight});
    TGraphic* graphic = picture.Graphic();
    if (graphic == nullptr || graphic->Width() <= 0 || graphic->Height() <= 0)
        throw EInvalidGraphic("the picture has no pixels");
    auto thumbnail = std::make_unique<TBitmap>();
    // A bitmap is taken at the size the sized load gave it; only other graphics are fitted below.
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        thumbnail->Assign(bitmap);
        return thumbnail;
    }
    // An icon or a metafile: its drawing on white, then fitted.
    thumbnail->SetSize(graphic->Width(), graphic->Height());
    thumbnail->Canvas()->StretchDraw({0, 0, graphic->Width(), graphic->Height()}, graphic);
    const TPoint size = FitInside(graphic->Width(), graphic->Height(), Request.ThumbnailWidth, Request.ThumbnailHeight);
    if (size.X != graphic->Width() || size.Y != graphic->Height()) Resize(*thumbnail, size.X, size.Y);
    return thumbnail;
}
