/*
 * Runs picture decodes one after another on worker threads and reports back through two callbacks.
 * Request starts a worker or parks the path; Start shares a result object with it; Finished joins
 * the worker, then starts the parked path or reports. The worker touches only that result, so the
 * other fields need no lock while Request is called on the queue's thread.
 */
#include "widgets/PictureLoadQueue.h"

#include <QThread>
#include <exception>

#include "framework/classes/Exceptions.h"
#include "framework/graphics/Picture.h"

namespace quenlix {

struct TPictureLoadQueue::TResult {
    QString Path;
    std::shared_ptr<TPicture> Picture;
    QString Error;
};

TPictureLoadQueue::TPictureLoadQueue(TLoaded Loaded, TFailed Failed, QObject* Parent)
    : QObject(Parent), FLoaded(std::move(Loaded)), FFailed(std::move(Failed)) {}

TPictureLoadQueue::~TPictureLoadQueue() {
    FWaiting.reset();
    if (FThread != nullptr) {
        // Disconnected first, so the ending worker cannot call Finished; waited for because
        // deleting a running QThread is fatal.
        FThread->disconnect(this);
        FThread->wait();
        delete FThread;
    }
}

void TPictureLoadQueue::Request(const QString& Path) {
    if (FThread != nullptr) FWaiting = Path;
    else Start(Path);
}

void TPictureLoadQueue::Start(const QString& Path) {
    ++FStarted;
    auto result = std::make_shared<TResult>();
    result->Path = Path;
    FResult = result;
    FThread = QThread::create([result] {
        try {
            auto picture = std::make_shared<TPicture>();
            picture->LoadFromFile(result->Path.toStdString());
            result->Picture = std::move(picture);
        } catch (const Exception& e) {
            result->Error = QString::fromStdString(e.Message());
        } catch (const std::exception& e) {
            result->Error = QString::fromUtf8(e.what());
        }
    });
    // finished comes from the worker; the queue's thread takes it (queued).
    connect(FThread, &QThread::finished, this, &TPictureLoadQueue::Finished, Qt::QueuedConnection);
    FThread->start();
}

void TPictureLoadQueue::Finished() {
    // The signal is emitted just before the thread really ends, so it must be joined before the
    // delete.
    FThread->wait();
    delete FThread;
    // Cleared before the callbacks below, so a Request made inside one starts a decode instead of
    // waiting for a thread that is gone.
    FThread = nullptr;
    const std::shared_ptr<TResult> result = std::move(FResult);
    if (FWaiting) {
        // A newer request overtook this one: it alone is shown.
        const QString next = *FWaiting;
        FWaiting.reset();
        Start(next);
        return;
    }
    if (result->Picture) FLoaded(result->Path, result->Picture);
    else FFailed(result->Path, result->Error);
}

}  // namespace quenlix
