/*
 * Ties a control's paint hooks to two worker queues. A paint calls the deferral hook, which passes
 * the request to the smoothing queue; the finished drawing comes back through KeepSmoothed, and
 * Invalidate brings the next paint that can use it. The place of the last deferred drawing is
 * remembered, so SetFinish can request it again without waiting for a paint.
 */
#include "quenlix/widgets/WorkerSmoothing.h"

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/widgets/LevelQueue.h"
#include "quenlix/widgets/SmoothingQueue.h"

namespace quenlix {

TWorkerSmoothing::TWorkerSmoothing(TQuenlix& Control) : FControl(Control) {
    FQueue = std::make_unique<TSmoothingQueue>([this](TPreparedSmoothing Prepared) {
        // Kept when the picture still holds those pixels; either way the paint
        // asks again for what it lacks.
        FControl.KeepSmoothed(Prepared.Source, Prepared.Rect, Prepared.Visible, std::move(Prepared.Pixels));
        FControl.Invalidate();
    });
    FControl.SetSmoothingDeferral([this](const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible) {
        const TBitmapImage* image = Bitmap.Image();
        // Widened before multiplying, so the product is 64-bit. The limit is 2097152 pixels: 2048
        // x 1024 goes to the worker, 1920 x 1080 (2073600) returns false.
        if (static_cast<int64_t>(image->Width()) * image->Height() < SmoothOnWorkerFrom) return false;
        FPlaced = true;
        FRect = Rect;
        FVisible = Visible;
        FQueue->Request(Bitmap, Rect, Visible, image == FFinishFor ? FFinish : nullptr);
        return true;
    });
    FLevels = std::make_unique<TLevelQueue>([this] { FControl.Invalidate(); });
    FControl.SetZoomLevelBuilder([this](std::function<void()> Job) {
        const auto* bitmap = dynamic_cast<const TBitmap*>(FControl.Picture()->Graphic());
        const TBitmapImage* image = bitmap != nullptr ? bitmap->Image() : nullptr;
        if (image == nullptr || static_cast<int64_t>(image->Width()) * image->Height() < SmoothOnWorkerFrom)
            return false;
        FLevels->Request(std::move(Job));
        return true;
    });
}

void TWorkerSmoothing::SetFinish(TFinish Finish, const TBitmapImage* For) {
    FFinish = std::move(Finish);
    FFinishFor = FFinish ? For : nullptr;
    // The zoomed drawings are made in the paint: the next one is finished so.
    if (FFinish) FControl.SetZoomedFinish([Finish = FFinish](TBitmapImage& Drawing) { (*Finish)(Drawing); }, For);
    else FControl.SetZoomedFinish(nullptr, nullptr);
    // Zoomed drawings bypass the queue, so no handover would repaint them.
    if (FControl.Zoom() > 0) FControl.Invalidate();
    if (!FPlaced) return;  // the first paint asks
    const auto* bitmap = dynamic_cast<const TBitmap*>(FControl.Picture()->Graphic());
    // The queue compares finishes by pointer: a new finish object makes a new request even if it
    // does the same work.
    if (bitmap != nullptr && bitmap->Image() != nullptr)
        FQueue->Request(*bitmap, FRect, FVisible, bitmap->Image() == FFinishFor ? FFinish : nullptr);
}

bool TWorkerSmoothing::Busy() const { return FQueue->Busy() || FLevels->Busy(); }

TWorkerSmoothing::~TWorkerSmoothing() {
    // The hooks capture this and use the queues, so they are unset before the queues are
    // destroyed.
    FControl.SetSmoothingDeferral(nullptr);
    FControl.SetZoomLevelBuilder(nullptr);
    FControl.SetZoomedFinish(nullptr, nullptr);
    FQueue.reset();
    FLevels.reset();
}

}  // namespace quenlix
