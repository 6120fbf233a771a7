#pragma once
// TSmoothingQueue: makes a control's smoothed drawings on a worker thread and
// hands each over on the thread that owns the queue (the GUI thread), so a
// resize of a large picture never resamples on the GUI thread.
//
// At most one drawing is made at a time, started from the event loop. A
// request for what runs or waits already is dropped; another request waits
// for the running one (or the event loop) and replaces any request still
// waiting. A result overtaken by a newer
// request is dropped, so only the last requested drawing is handed over. The
// worker resamples a copy of the bitmap that shares its pixels: the bitmap
// copies them before any change (copy on write), and the result names the
// image it was made from, which the control checks before keeping it.
//
// A request may carry a finish: a pass run on the drawing after it is made
// (the colour adjustments a Qt view previews). The plain drawing is kept, so a
// request that differs from the last only by its finish copies it and runs the
// new finish, without resampling the picture again.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/control/SmoothedDrawing.h"

class QThread;

namespace quenlix {

class QUENLIX_EXPORT TSmoothingQueue : public QObject {
public:
    /// Done gets each drawing that no newer request overtook.
    using TDone = std::function<void(TPreparedSmoothing Prepared)>;
    /// Run on the worker on a finished drawing; compared by identity.
    using TFinish = std::shared_ptr<const std::function<void(TBitmapImage& Drawing)>>;

    explicit TSmoothingQueue(TDone Done, QObject* Parent = nullptr);
    /// Waits for a running drawing to end; nothing is handed over.
    ~TSmoothingQueue() override;

    /// Makes the drawing of Bitmap's pixels as they are now into Rect, the
    /// part inside Visible (PrepareSmoothing), then runs Finish on it.
    void Request(const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible, TFinish Finish = nullptr);
    /// Whether a drawing is being made or waits.
    bool Busy() const { return FThread != nullptr || FWaiting != nullptr; }
    /// How many drawings this queue has started.
    int Started() const { return FStarted; }

private:
    struct TJob;
    struct TPlain;
    static bool Same(const TJob* Job, const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible,
                     const TFinish& Finish);
    void Start(std::shared_ptr<TJob> Job);
    void Finished();

    TDone FDone;
    QThread* FThread = nullptr;
    std::shared_ptr<TJob> FRunning;  // its result is written by the worker, read after it ends
    std::shared_ptr<TJob> FWaiting;
    bool FStartPosted = false;  // a start of the waiting request is queued
    std::unique_ptr<TPlain> FPlain;  // the last plain drawing made
    int FStarted = 0;
};

}  // namespace quenlix
