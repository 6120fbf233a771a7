#include "quenlix/widgets/PictureLoadQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/metadata/PhotoSettingsScope.h"

namespace quenlix {

namespace {

// A Qt resource (":/..."), which the picture's loaders cannot open by name, is
// copied to a temporary file of the same extension; a file is loaded as it is.
void LoadPicture(TPicture& Picture, const QString& Path, const TLoadOptions& Options) {
    if (!Path.startsWith(QLatin1Char(':'))) {
        Picture.LoadFromFile(Path.toStdString(), Options);
        return;
    }
    QFile resource(Path);
    if (!resource.open(QIODevice::ReadOnly)) throw EFOpenError("Cannot open file \"" + Path.toStdString() + "\"");
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/quenlix-XXXXXX.") + QFileInfo(Path).suffix());
    if (!copy.open() || copy.write(resource.readAll()) != resource.size() || !copy.flush())
        throw EFOpenError("Can't copy " + Path.toStdString() + " to a temporary file");
    Picture.LoadFromFile(copy.fileName().toStdString(), Options);
}

// Qt Quick's sourceSize as the picture's loading options: a side of 0 or less
// is free, so it bounds nothing.
TLoadOptions FitOptions(QSize Fit, std::function<void(double)> Progress) {
    TLoadOptions options;
    options.Progress = std::move(Progress);
    if (Fit.width() <= 0 && Fit.height() <= 0) return options;
    options.FitWidth = Fit.width() > 0 ? Fit.width() : TPictureLimits::SideCeiling;
    options.FitHeight = Fit.height() > 0 ? Fit.height() : TPictureLimits::SideCeiling;
    return options;
}

}  // namespace

struct TPictureLoadQueue::TResult {
    TRequest Request;
    TLoadedPicture Loaded;
    QString Error;
    std::atomic<double> Done{0};       // the latest fraction the decode reported
    std::atomic<bool> Posted{false};   // a hand-over of Done waits on the queue's thread
};

void TPictureLoadQueue::Load(TPicture& Picture, const QString& Path, QSize Fit, std::function<void(double)> Progress) {
    LoadPicture(Picture, Path, FitOptions(Fit, std::move(Progress)));
}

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
                                std::optional<TPhotoChoice> Photo, QSize Fit) {
    TRequest request{Path, Layout, Photo, Fit};
    if (FThread != nullptr) FWaiting = std::move(request);
    else Start(std::move(request));
}

void TPictureLoadQueue::CheckReadable(const QString& Path) { const TFileStream file(Path.toStdString(), fmOpenRead); }

void TPictureLoadQueue::Start(TRequest Request) {
    ++FStarted;
    auto result = std::make_shared<TResult>();
    result->Request = std::move(Request);
    FResult = result;
    // The worker keeps only the latest fraction; one queued call at a time takes it over.
    std::function<void(double)> progress;
    if (FProgress)
        progress = [this, result](double Done) {
            result->Done.store(Done);
            if (!result->Posted.exchange(true))
                QMetaObject::invokeMethod(this, [this, result] { HandProgress(result); }, Qt::QueuedConnection);
        };
    FThread = QThread::create([result, progress] {
        try {
            if (!result->Request.Path.startsWith(QLatin1Char(':'))) CheckReadable(result->Request.Path);
            std::optional<TPhotoSettingsScope> scope;
            if (const auto& photo = result->Request.Photo) scope.emplace(photo->AutoTransform, photo->ColorManaged);
            auto picture = std::make_shared<TPicture>();
            // Decoded reduced where the format can (JPEG's DCT scaling), then area-averaged to the fit.
            Load(*picture, result->Request.Path, result->Request.Fit, progress);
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

void TPictureLoadQueue::HandProgress(const std::shared_ptr<TResult>& Result) {
    Result->Posted.store(false);  // first: a fraction reported from now on is handed over again
    // A decode overtaken by a newer request, or already handed over, reports nothing.
    if (!FProgress || Result != FResult || FWaiting) return;
    FProgress(Result->Request.Path, Result->Done.load());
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
