#pragma once
// TPictureLoadQueue: decodes picture files on a worker thread, one at a time,
// and hands each result over on the thread that owns the queue (the GUI thread).
//
// At most one decode runs. A request made while one runs waits in its place,
// and a newer request replaces a waiting one: any number of quick requests
// cost at most two decodes (the running one and the last), and only the last
// request's result is handed over; a result overtaken by a newer request is
// dropped. Each decode loads into a fresh TPicture through the picture's
// format registry.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include "QuenlixExport.h"

class QThread;

namespace quenlix {

class TPicture;

class QUENLIX_EXPORT TPictureLoadQueue : public QObject {
public:
    /// Loaded gets the decoded picture; Failed the reason, as the library words it.
    using TLoaded = std::function<void(const QString& Path, std::shared_ptr<TPicture> Picture)>;
    using TFailed = std::function<void(const QString& Path, const QString& Message)>;

    TPictureLoadQueue(TLoaded Loaded, TFailed Failed, QObject* Parent = nullptr);
    /// Waits for a running decode to end; nothing is handed over.
    ~TPictureLoadQueue() override;

    void Request(const QString& Path);
    /// Whether a decode runs or waits.
    bool Busy() const { return FThread != nullptr || FWaiting.has_value(); }
    /// How many decodes this queue has started.
    int DecodesStarted() const { return FStarted; }

private:
    struct TResult;
    void Start(const QString& Path);
    void Finished();

    TLoaded FLoaded;
    TFailed FFailed;
    QThread* FThread = nullptr;
    std::shared_ptr<TResult> FResult;  // written by the worker, read after it ends
    std::optional<QString> FWaiting;
    int FStarted = 0;
};

}  // namespace quenlix
