#include "quenlix/widgets/SmoothingQueue.h"

#include <QThread>
#include <exception>

namespace quenlix {

struct TSmoothingQueue::TJob {
    TBitmap Pixels;  // shares the requested bitmap's image
    const TBitmapImage* Source = nullptr;
    uint64_t Stamp = 0;
    TRect Rect, Visible;
    TPreparedSmoothing Result;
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

bool TSmoothingQueue::Same(const TJob* Job, const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible) {
    return Job != nullptr && Job->Source == Bitmap.Image() && Job->Stamp == Bitmap.PixelsStamp() &&
           Job->Rect == Rect && Job->Visible == Visible;
}

void TSmoothingQueue::Request(const TBitmap& Bitmap, const TRect& Rect, const TRect& Visible) {
    if (Bitmap.Image() == nullptr) return;
    if (Same(FWaiting.get(), Bitmap, Rect, Visible)) return;
    if (FThread != nullptr && Same(FRunning.get(), Bitmap, Rect, Visible)) {
        FWaiting.reset();  // what runs is wanted again, not what waited
        return;
    }
    auto job = std::make_shared<TJob>();
    job->Pixels.Assign(&Bitmap);
    job->Source = Bitmap.Image();
    job->Stamp = Bitmap.PixelsStamp();
    job->Rect = Rect;
    job->Visible = Visible;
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
    FThread = QThread::create([Job] {
        try {
            Job->Result = PrepareSmoothing(*Job->Pixels.Image(), Job->Rect, Job->Visible);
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
    if (FWaiting) {
        // A newer request overtook this one: it alone is handed over.
        Start(std::move(FWaiting));
        return;
    }
    if (job->Result.Pixels && FDone) FDone(std::move(job->Result));
}

}  // namespace quenlix
