#include "quenlix/widgets/LevelQueue.h"

#include <QThread>
#include <exception>

namespace quenlix {

TLevelQueue::TLevelQueue(std::function<void()> Done, QObject* Parent) : QObject(Parent), FDone(std::move(Done)) {}

TLevelQueue::~TLevelQueue() {
    FWaiting = nullptr;
    if (FThread != nullptr) {
        FThread->disconnect(this);
        FThread->wait();
        delete FThread;
    }
}

void TLevelQueue::Request(std::function<void()> Job) {
    FWaiting = std::move(Job);
    if (FThread != nullptr || FStartPosted) return;
    // Started from the event loop: the paint that asked ends first.
    FStartPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FStartPosted = false;
            if (FThread == nullptr && FWaiting) Start();
        },
        Qt::QueuedConnection);
}

void TLevelQueue::Start() {
    FRunning = std::move(FWaiting);
    FWaiting = nullptr;
    FThread = QThread::create([Job = &FRunning] {
        try {
            (*Job)();
        } catch (const std::exception&) {
            // No memory for the level now: the paint keeps drawing the nearest one.
        }
    });
    // finished comes from the worker; the queue's thread takes it (queued).
    connect(FThread, &QThread::finished, this, &TLevelQueue::Finished, Qt::QueuedConnection);
    FThread->start();
}

void TLevelQueue::Finished() {
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    FRunning = nullptr;  // the job's pixels and store are let go here
    if (FWaiting) Start();
    if (FDone) FDone();
}

}  // namespace quenlix
