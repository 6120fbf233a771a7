/*
 * Writes a picture to a file, either on the calling thread or on one worker thread per save. Both
 * ways end in the same function, so they word failures alike, and an empty text means success. The
 * queue keeps a thread in its list from the save until the finished handler or the destructor
 * deletes it, and touches that list on its own thread, so it needs no lock.
 */
#include "quenlix/widgets/PictureSaving.h"

#include <QThread>
#include <algorithm>
#include <exception>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/SaveOptions.h"

namespace quenlix {

QString SavePicture(const TPicture& Picture, const QString& Path, int Quality) {
    const TGraphic* graphic = Picture.Graphic();
    if (graphic == nullptr || graphic->Empty()) return QStringLiteral("There is no picture to save as %1").arg(Path);
    TSaveOptions options;
    // A negative Quality leaves the options' own default in place; otherwise 0 becomes 1 and 150
    // becomes 100.
    if (Quality >= 0) options.Quality = std::clamp(Quality, 1, 100);
    options.KeepMetadata = true;
    try {
        TPicture copy;  // shares the pixels; SaveToFile converts a copy of its own
        copy.Assign(&Picture);
        copy.SaveToFile(Path.toStdString(), options);
    } catch (const Exception& e) {
        return QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TPictureSaveQueue::TPictureSaveQueue(TDone Done, QObject* Parent) : QObject(Parent), FDone(std::move(Done)) {}

TPictureSaveQueue::~TPictureSaveQueue() {
    // The queue is going, so no finished handler may run for it. The wait comes before the delete
    // because a QThread must not be destroyed while it runs.
    for (QThread* thread : FThreads) {
        thread->disconnect(this);
        thread->wait();
        delete thread;
    }
}

void TPictureSaveQueue::Save(const TPicture& Picture, const QString& Path, int Quality,
                             std::optional<TPictureColours> Colours) {
    auto copy = std::make_shared<TPicture>();
    copy->Assign(&Picture);  // the pixels are shared, copied by the view before it changes them
    auto error = std::make_shared<QString>();
    // The worker and the finished handler share error: the worker writes it, and the handler reads
    // it after the thread has ended.
    QThread* thread = QThread::create([copy, error, Path, Quality, Colours] {
        try {
            auto* bitmap = dynamic_cast<TBitmap*>(copy->Graphic());
            if (Colours && bitmap != nullptr && bitmap->Image() != nullptr)
                ApplyPictureColours(*bitmap->MutableImage(), *Colours);  // on pixels of its own
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return;
        }
        *error = SavePicture(*copy, Path, Quality);
    });
    FThreads.push_back(thread);
    // Queued, so it runs on the queue's thread. The thread leaves the list before FDone is called,
    // so a callback that asks Busy() no longer counts this save.
    connect(thread, &QThread::finished, this, [this, thread, error] {
        thread->wait();
        FThreads.erase(std::find(FThreads.begin(), FThreads.end(), thread));
        delete thread;
        FDone(error->isEmpty(), *error);
    }, Qt::QueuedConnection);
    thread->start();
}

}  // namespace quenlix
