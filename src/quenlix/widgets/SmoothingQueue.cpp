#include "quenlix/widgets/SmoothingQueue.h"

#include <QThread>
#include <cstring>
#include <exception>

namespace quenlix {

struct TSmoothingQueue::TJob {
    TBitmap Pixels;  // shares the requested bitmap's image
    const TBitmapImage* Source = nullptr;
    uint64_t Stamp = 0;
    TRect Rect, Visible;
    TFinish Finish;
    std::shared_ptr<const TBitmapImage> Plain;  // the drawing before the finish (given, or made by the job)
    TPreparedSmoothing Result;
};

// A plain drawing kept for the place it was made for (not the picture's pixels).
struct TSmoothingQueue::TPlain {
    const TBitmapImage* Source = nullptr;
    uint64_t Stamp = 0;
    TRect Rect, Visible;
    std::shared_ptr<const TBitmapImage> Pixels;

    bool For(const TJob& Job) const {
        return Source == Job.Source && Stamp == Job.Stamp && Rect == Job.Rect && Visible == Job.Visible;
    }
};

TSmoothingQueue::TSmoothingQueue(TDone Done, QObject* Parent) : QObject(Parent), FDone(std::move(Done)) {}

TSmoothingQueue::~TSmoothingQueue() {
    FWaiting.reset();
    if (FThread != nullptr) {
        FThread->disconnect(this);
        FThread->wait();
        delete FThread;
    }
}

bool TSmoothingQueue::Same(const TJob* Job, const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible,
                           const TFinish& Finish) {
    return Job != nullptr && Job->Source == Bitmap.Image() && Job->Stamp == Bitmap.PixelsStamp() &&
           Job->Rect == Rect && Job->Visible == Visible && Job->Finish == Finish;
}

void TSmoothingQueue::Request(const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible, TFinish Finish) {
    if (Bitmap.Image() == nullptr) return;
    if (Same(FWaiting.get(), Bitmap, Rect, Visible, Finish)) return;
    if (FThread != nullptr && Same(FRunning.get(), Bitmap, Rect, Visible, Finish)) {
        FWaiting.reset();  // what runs is wanted again, not what waited
        return;
    }
    auto job = std::make_shared<TJob>();
    job->Pixels.Assign(&Bitmap);
    job->Source = Bitmap.Image();
    job->Stamp = Bitmap.PixelsStamp();
    job->Rect = Rect;
    job->Visible = Visible;
    job->Finish = std::move(Finish);
    FWaiting = std::move(job);
    // Started from the event loop, not here: a request comes from a paint,
    // which then finishes before the worker takes the processor's cores.
    if (FThread == nullptr && !FStartPosted) {
        FStartPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FStartPosted = false;
                if (FThread == nullptr && FWaiting) Start(std::move(FWaiting));
            },
            Qt::QueuedConnection);
    }
}

void TSmoothingQueue::Start(std::shared_ptr<TJob> Job) {
    ++FStarted;
    FRunning = Job;
    // The plain drawing of the same place is made once: only the finish runs again.
    if (FPlain && FPlain->For(*Job)) Job->Plain = FPlain->Pixels;
    FThread = QThread::create([Job] {
        try {
            if (Job->Plain) {
                Job->Result = {Job->Source, Job->Rect, Job->Visible, Job->Plain->Clone()};
            } else {
                Job->Result = PrepareSmoothing(*Job->Pixels.Image(), Job->Rect, Job->Visible);
                // Kept for the next finish; the result is a copy when one runs.
                if (Job->Finish && Job->Result.Pixels) {
                    Job->Plain = Job->Result.Pixels;
                    Job->Result.Pixels = Job->Plain->Clone();
                } else {
                    Job->Plain = Job->Result.Pixels;
                }
            }
            if (Job->Finish && Job->Result.Pixels) (*Job->Finish)(*Job->Result.Pixels);
        } catch (const std::exception&) {
            // No memory for it now: nothing is handed over.
            Job->Result = {};
        }
        // The drawing names the image the control shows, which the copy shares.
        Job->Result.Source = Job->Source;
    });
    // finished comes from the worker; the queue's thread takes it (queued).
    connect(FThread, &QThread::finished, this, &TSmoothingQueue::Finished, Qt::QueuedConnection);
    FThread->start();
}

void TSmoothingQueue::Finished() {
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    const std::shared_ptr<TJob> job = std::move(FRunning);
    if (job->Plain)
        FPlain = std::make_unique<TPlain>(TPlain{job->Source, job->Stamp, job->Rect, job->Visible, job->Plain});
    if (FWaiting) {
        // A newer request overtook this one: it alone is handed over.
        Start(std::move(FWaiting));
        return;
    }
    if (job->Result.Pixels && FDone) FDone(std::move(job->Result));
}

}  // namespace quenlix
