#include "quenlix/widgets/PictureLoadQueue.h"

#include <QThread>
#include <exception>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/metadata/PhotoSettingsScope.h"

namespace quenlix {

struct TPictureLoadQueue::TResult {
    TRequest Request;
    TLoadedPicture Loaded;
    QString Error;
};

TPictureLoadQueue::TPictureLoadQueue(TLoaded Loaded, TFailed Failed, QObject* Parent)
    : QObject(Parent), FLoaded(std::move(Loaded)), FFailed(std::move(Failed)) {}

TPictureLoadQueue::~TPictureLoadQueue() {
    FWaiting.reset();
    if (FThread != nullptr) {
        FThread->disconnect(this);
        FThread->wait();
        delete FThread;
    }
}

void TPictureLoadQueue::Request(const QString& Path, std::optional<TPictureLayout> Layout,
                                std::optional<TPhotoChoice> Photo) {
    TRequest request{Path, Layout, Photo};
    if (FThread != nullptr) FWaiting = std::move(request);
    else Start(std::move(request));
}

void TPictureLoadQueue::Start(TRequest Request) {
    ++FStarted;
    auto result = std::make_shared<TResult>();
    result->Request = std::move(Request);
    FResult = result;
    FThread = QThread::create([result] {
        try {
            std::optional<TPhotoSettingsScope> scope;
            if (const auto& photo = result->Request.Photo) scope.emplace(photo->AutoTransform, photo->ColorManaged);
            auto picture = std::make_shared<TPicture>();
            picture->LoadFromFile(result->Request.Path.toStdString());
            result->Loaded.Picture = std::move(picture);
        } catch (const Exception& e) {
            result->Error = QString::fromStdString(e.Message());
            return;
        } catch (const std::exception& e) {
            result->Error = QString::fromUtf8(e.what());
            return;
        }
        if (!result->Request.Layout) return;
        try {
            result->Loaded.Smoothed = PrepareSmoothing(result->Loaded.Picture->Graphic(), *result->Request.Layout);
        } catch (const std::exception&) {
            // No memory for it now: the paint smooths, as for any picture.
            result->Loaded.Smoothed = {};
        }
    });
    // finished comes from the worker; the queue's thread takes it (queued).
    connect(FThread, &QThread::finished, this, &TPictureLoadQueue::Finished, Qt::QueuedConnection);
    FThread->start();
}

void TPictureLoadQueue::Finished() {
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    const std::shared_ptr<TResult> result = std::move(FResult);
    if (FWaiting) {
        // A newer request overtook this one: it alone is shown.
        TRequest next = std::move(*FWaiting);
        FWaiting.reset();
        Start(std::move(next));
        return;
    }
    if (result->Loaded.Picture) FLoaded(result->Request.Path, std::move(result->Loaded));
    else FFailed(result->Request.Path, result->Error);
}

}  // namespace quenlix
