#pragma once
// Saving a Qt view's picture: by the file name's extension through
// TPicture::SaveToFile, so the file is written whole or not at all (through a
// temporary file) and a loaded photo's EXIF and XMP go along (the orientation
// tag 1 where the load turned the pixels upright). TPictureSaveQueue does the
// same on worker threads and reports each save on the thread that owns it.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/control/PictureColours.h"

class QThread;

namespace quenlix {

class TPicture;

/// Writes Picture to Path; Quality 1 to 100 for lossy formats, -1 their
/// default. Returns why it failed, or an empty text.
QUENLIX_EXPORT QString SavePicture(const TPicture& Picture, const QString& Path, int Quality);

class QUENLIX_EXPORT TPictureSaveQueue : public QObject {
public:
    /// Ok, and why not.
    using TDone = std::function<void(bool Ok, const QString& Error)>;

    explicit TPictureSaveQueue(TDone Done, QObject* Parent = nullptr);
    /// Waits for the saves running; nothing is reported.
    ~TPictureSaveQueue() override;

    /// Saves a copy of Picture (sharing its pixels) on a worker thread, with
    /// Colours run on the copy's pixels first when given.
    void Save(const TPicture& Picture, const QString& Path, int Quality,
              std::optional<TPictureColours> Colours = std::nullopt);
    /// Whether a save runs.
    bool Busy() const { return !FThreads.empty(); }

private:
    TDone FDone;
    std::vector<QThread*> FThreads;
};

}  // namespace quenlix
