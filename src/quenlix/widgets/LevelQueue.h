#pragma once
// TLevelQueue: runs the work a control's smoothed zoom hands over
// (TQuenlix::SetZoomLevelBuilder: a pyramid level, a seen part resampled
// afresh) on a worker thread, one job at a time, and tells the thread that
// owns the queue (the GUI thread) when each is done, so a zoom below 1 of a
// large picture never halves or resamples it whole on the GUI thread.
//
// A job is started from the event loop, not in the paint that asks for it. A
// request while one runs waits, replacing any job still waiting (the newest
// zoom is what is wanted); a replaced job never runs, and the paint asks for
// its level again when it still needs it.
#include <QObject>
#include <functional>

#include <quenlix/QuenlixExport.h>

class QThread;

namespace quenlix {

class QUENLIX_EXPORT TLevelQueue : public QObject {
public:
    /// Done runs on the queue's thread after each job.
    explicit TLevelQueue(std::function<void()> Done, QObject* Parent = nullptr);
    /// Waits for a running job to end; Done does not run for it.
    ~TLevelQueue() override;

    /// Runs Job on the worker after the job running now, in place of any waiting.
    void Request(std::function<void()> Job);
    /// Whether a job runs or waits.
    bool Busy() const { return FThread != nullptr || FWaiting != nullptr; }

private:
    void Start();
    void Finished();

    std::function<void()> FDone;
    QThread* FThread = nullptr;
    std::function<void()> FRunning;
    std::function<void()> FWaiting;
    bool FStartPosted = false;
};

}  // namespace quenlix
