#pragma once
// TPictureLoadQueue: decodes picture files on a worker thread, one at a time,
// and hands each result over on the thread that owns the queue (the GUI thread).
//
// At most one decode runs. A request made while one runs waits in its place,
// and a newer request replaces a waiting one: any number of quick requests
// cost at most two decodes (the running one and the last), and only the last
// request's result is handed over; a result overtaken by a newer request is
// dropped. Each decode loads into a fresh TPicture through the picture's
// format registry. A request may carry where the picture will be shown (a
// control's layout, taken on the GUI thread): the worker then also makes the
// smoothed drawing the control's paint would make, so nothing in proportion to
// the picture's size is left for the GUI thread. How far the running decode
// got is handed over too (SetProgress), queued and coalesced: the GUI thread
// gets the latest fraction, never a backlog.
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <quenlix/QuenlixExport.h>
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/SmoothedDrawing.h"

class QThread;

namespace quenlix {

class TPicture;

class QUENLIX_EXPORT TPictureLoadQueue : public QObject {
public:
    /// A decoded picture, with its smoothed drawing when the request gave a layout that smooths it.
    struct TLoadedPicture {
        std::shared_ptr<TPicture> Picture;
        TPreparedSmoothing Smoothed;
    };
    /// What a request's decode does with the file's EXIF orientation and ICC
    /// profile, in place of the class-wide TPhotoSettings.
    struct TPhotoChoice {
        bool AutoTransform = true;  ///< upright by the EXIF orientation
        bool ColorManaged = true;   ///< from the embedded profile to sRGB
    };
    /// Loaded gets the decoded picture; Failed the reason, as the library words it.
    using TLoaded = std::function<void(const QString& Path, TLoadedPicture Loaded)>;
    using TFailed = std::function<void(const QString& Path, const QString& Message)>;
    /// How far the decode of Path got (TLoadOptions::Progress), on the queue's thread.
    using TProgress = std::function<void(const QString& Path, double Fraction)>;

    TPictureLoadQueue(TLoaded Loaded, TFailed Failed, QObject* Parent = nullptr);
    /// Waits for a running decode to end; nothing is handed over.
    ~TPictureLoadQueue() override;

    /// Decodes Path (under Photo when given, else the class-wide settings),
    /// brought down to fit Fit when given, as Qt Quick's Image takes its
    /// sourceSize (within Fit, its proportions kept, a width or height of 0
    /// or less free, never enlarged; TPicture's load at a size); with Layout,
    /// also prepares the smoothed drawing for it.
    void Request(const QString& Path, std::optional<TPictureLayout> Layout = std::nullopt,
                 std::optional<TPhotoChoice> Photo = std::nullopt, QSize Fit = {});
    /// Progress gets the fractions the running decode reports, rising, the
    /// last one (1) before its result; none of a decode a newer request overtook.
    void SetProgress(TProgress Progress) { FProgress = std::move(Progress); }
    /// Whether a decode runs or waits.
    bool Busy() const { return FThread != nullptr || FWaiting.has_value(); }
    /// How many decodes this queue has started.
    int DecodesStarted() const { return FStarted; }

    /// Raises the framework's EFOpenError when Path cannot be opened for
    /// reading: the words every load path gives that failure, whatever the
    /// file's name says it holds.
    static void CheckReadable(const QString& Path);
    /// Loads Path (a file, or a Qt resource ":/...") into Picture, brought down
    /// to fit Fit as Request takes it, with Progress as the load's
    /// TLoadOptions::Progress; on the calling thread, under its photo settings.
    static void Load(TPicture& Picture, const QString& Path, QSize Fit,
                     std::function<void(double)> Progress = {});

private:
    struct TResult;
    struct TRequest {
        QString Path;
        std::optional<TPictureLayout> Layout;
        std::optional<TPhotoChoice> Photo;
        QSize Fit;
    };
    void Start(TRequest Request);
    void Finished();
    void HandProgress(const std::shared_ptr<TResult>& Result);

    TLoaded FLoaded;
    TFailed FFailed;
    TProgress FProgress;
    QThread* FThread = nullptr;
    std::shared_ptr<TResult> FResult;  // written by the worker, read after it ends
    std::optional<TRequest> FWaiting;
    int FStarted = 0;
};

}  // namespace quenlix
