#pragma once
// TWorkerSmoothing: a control whose large pictures are smoothed on a worker
// thread. It sets the control's smoothing deferral: a paint that lacks the
// drawing of a picture of SmoothOnWorkerFrom pixels or more (after a resize,
// an operation, a new picture) draws it unsmoothed and asks a TSmoothingQueue
// for it; the drawing is kept and the control invalidated when it arrives.
// Smaller pictures resample in the paint (a millisecond or two), as before.
// Used by QuenlixWidget and the QML item, whose controls are destroyed after it.
//
// A finish (SetFinish) is run on every drawing after it is made: the Qt views
// preview colour adjustments of a large picture so, on the display-sized
// drawing rather than on the whole picture. Setting one asks at once for the
// drawing of the place last painted, which replaces the one kept when it comes.
// The control's zoomed drawings (the seen part at a zoom) get the same finish
// in the paint.
//
// The pyramid levels the control draws from below zoom 1 are made on a worker
// too (TLevelQueue) for a picture of SmoothOnWorkerFrom pixels or more; the
// control is invalidated when one is made.
#include <cstdint>
#include <functional>
#include <memory>

#include "quenlix/framework/graphics/Types.h"

#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TBitmapImage;
class TQuenlix;
class TSmoothingQueue;
class TLevelQueue;

class QUENLIX_EXPORT TWorkerSmoothing {
public:
    /// Pictures of this many pixels and more are smoothed on the worker.
    static constexpr int64_t SmoothOnWorkerFrom = int64_t{1} << 21;

    explicit TWorkerSmoothing(TQuenlix& Control);
    /// Unsets the deferral and waits for a running drawing; nothing is handed over.
    ~TWorkerSmoothing();
    TWorkerSmoothing(const TWorkerSmoothing&) = delete;
    TWorkerSmoothing& operator=(const TWorkerSmoothing&) = delete;

    using TFinish = std::shared_ptr<const std::function<void(TBitmapImage& Drawing)>>;
    /// Runs Finish (nullptr: nothing) on the drawings of the image For from
    /// now on, and asks for the drawing of the place last painted with it.
    /// Drawings of other pixels are made plain.
    void SetFinish(TFinish Finish, const TBitmapImage* For);
    /// Whether a drawing or a pyramid level is being made or waits.
    bool Busy() const;

private:
    TQuenlix& FControl;
    std::unique_ptr<TSmoothingQueue> FQueue;
    std::unique_ptr<TLevelQueue> FLevels;
    TFinish FFinish;
    const TBitmapImage* FFinishFor = nullptr;  // compared, never read
    bool FPlaced = false;  // a paint deferred a drawing to the worker
    TRect FRect, FVisible;  // where, last
};

}  // namespace quenlix
