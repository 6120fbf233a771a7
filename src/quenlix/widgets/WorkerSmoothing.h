#pragma once
// TWorkerSmoothing: a control whose large pictures are smoothed on a worker
// thread. It sets the control's smoothing deferral: a paint that lacks the
// drawing of a picture of SmoothOnWorkerFrom pixels or more (after a resize,
// an operation, a new picture) draws it unsmoothed and asks a TSmoothingQueue
// for it; the drawing is kept and the control invalidated when it arrives.
// Smaller pictures resample in the paint (a millisecond or two), as before.
// Used by QuenlixWidget and the QML item, whose controls are destroyed after it.
#include <cstdint>
#include <memory>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TQuenlix;
class TSmoothingQueue;

class QUENLIX_EXPORT TWorkerSmoothing {
public:
    /// Pictures of this many pixels and more are smoothed on the worker.
    static constexpr int64_t SmoothOnWorkerFrom = int64_t{1} << 21;

    explicit TWorkerSmoothing(TQuenlix& Control);
    /// Unsets the deferral and waits for a running drawing; nothing is handed over.
    ~TWorkerSmoothing();
    TWorkerSmoothing(const TWorkerSmoothing&) = delete;
    TWorkerSmoothing& operator=(const TWorkerSmoothing&) = delete;

private:
    TQuenlix& FControl;
    std::unique_ptr<TSmoothingQueue> FQueue;
};

}  // namespace quenlix
