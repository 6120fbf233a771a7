/*
 * Shows a picture in a Qt widget by running a framework control inside a host whose surface is
 * painted on the widget. Loading, saving, smoothing, adjusting and zooming are each left to a
 * helper, and the widget turns their results into Qt signals, an error text, a status and a
 * progress. Changes made by the widget itself run with the quiet count raised, so the control's
 * change events collapse into one pictureChanged. After a new picture is put in the control, the
 * adjustments must take it as their original, or later adjustments would start from the old one.
 */
#include "quenlix/widgets/QuenlixWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <cmath>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/QuenlixClass.h"
#include "quenlix/metadata/PhotoSettingsScope.h"
#include "quenlix/widgets/AdjustmentSignals.h"
#include "quenlix/widgets/PictureAdjustments.h"
#include "quenlix/widgets/PictureLoadQueue.h"
#include "quenlix/widgets/PictureSaving.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QtControlHost.h"
#include "quenlix/widgets/WorkerSmoothing.h"
#include "quenlix/widgets/ZoomPan.h"

namespace quenlix {

QuenlixWidget::QuenlixWidget(QWidget* Parent) : QWidget(Parent) {
    RegisterQuenlixClasses();
    // Every pixel comes from the host's surface: no background fill by Qt.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The host's requests to draw become update(), so painting waits for Qt's next paint event.
    FHost = std::make_unique<TQtControlHost>([this] { update(); });
    FControl = FHost->Create<TQuenlix>();
    FControl->SetParent(FHost.get());
    FHost->SetClient(FControl);
    FControl->SetSmooth(true);
    FControl->SetAnimate(true);
    FControl->OnFrame = [this](TObject*) { emit frameChanged(FControl->CurrentFrame()); };
    FSmoother = std::make_unique<TWorkerSmoothing>(*FControl);
    // The layout is worked out anew at each call, in device pixels: both the widget's size and its
    // pixel ratio can change during its life.
    FAdjustments = std::make_unique<TPictureAdjustments>(*FControl, FSmoother.get(), [this] {
        const TPoint device = TQtControlHost::DeviceSize(size(), devicePixelRatioF());
        return LayoutOf(*FControl, device.X, device.Y);
    });
    TPicture* picture = FControl->Picture();
    // The control's own handler is kept in layout and called first, so the control still reacts to
    // the change. Replacing it without this call would cut the control off from its picture.
    picture->OnChange = [this, layout = picture->OnChange](TObject* Sender) {
        layout(Sender);
        // The next frame of an animation: the same picture, already repainted.
        if (FControl->ShowingFrame()) return;
        updateGeometry();
        if (FAdjustments->Composing()) return;
        // Changed through control(): that picture is kept from the next adjustment on.
        FAdjustments->PictureChangedOutside();
        if (FQuiet == 0) emit pictureChanged();
    };
    FLoader = std::make_unique<TPictureLoadQueue>(
        [this](const QString&, TPictureLoadQueue::TLoadedPicture Loaded) {
            // The picture's image is shared, not copied, and its smoothed drawing
            // kept for the first paint: nothing here costs in proportion to its size.
            if (Run([&] {
                    // The picture goes in before its smoothed drawing is offered, and TakeOriginal
                    // comes last, when the control holds the new picture. Run folds the change
                    // events of all three steps into one pictureChanged.
                    FControl->Picture()->Assign(Loaded.Picture.get());
                    const TPreparedSmoothing& s = Loaded.Smoothed;
                    // Pixels is null when the request's layout called for no smoothing; the
                    // control then has no ready drawing to keep.
                    if (s.Pixels) FControl->KeepSmoothed(s.Source, s.Rect, s.Visible, s.Pixels);
                    FAdjustments->TakeOriginal();
                })) {
                Succeed();
                SetStatus(Ready);
            } else {
                // Run has already reported the message through Fail, so only the status is left to
                // set.
                SetStatus(Error);
            }
        },
        [this](const QString&, const QString& Message) {
            // The order a slot sees for a failed load is loadFailed, then errorOccurred, then the
            // change to Error; loadFile keeps the same order.
            emit loadFailed(Message);
            Fail(Message);
            SetStatus(Error);
        });
    FLoader->SetProgress([this](const QString&, double Fraction) {
        // Fractions count only while the status is Loading, and only upwards. One that comes after
        // setImage has set Ready cannot pull the progress back below 1.
        if (FStatus == Loading && Fraction > FProgress) SetProgress(Fraction);
    });
    FSaver = std::make_unique<TPictureSaveQueue>([this](bool Ok, const QString& Error) {
        if (Ok) Succeed();
        else Fail(Error);
        emit saved(Ok, Error);
    });
    ApplyBackground();
    SetUpZoomPan();
}

QuenlixWidget::~QuenlixWidget() {
    // The workers end first, while the widget that their callbacks capture is still whole. The two
    // handlers are cleared because the control outlives this body, and a change during its
    // teardown must not reach the widget.
    FSaver.reset();  // waits for running saves
    FLoader.reset();  // waits for a running decode
    FSmoother.reset();  // waits for a running drawing
    FControl->Picture()->OnChange = nullptr;
    FControl->OnFrame = nullptr;
}

// ---------------------------------------------------------------- properties

QuenlixWidget::ScaleStyle QuenlixWidget::scaleStyle() const { return static_cast<ScaleStyle>(FControl->ScaleStyle()); }

void QuenlixWidget::setScaleStyle(ScaleStyle Value) {
    // Values outside Normal to StretchY are ignored. The casts here and in the getter rely on both
    // enums having the same numbers in the same order.
    if (Value == scaleStyle() || Value < Normal || Value > StretchY) return;
    FControl->SetScaleStyle(static_cast<TScaleStyle>(Value));
    emit displayChanged();
}

bool QuenlixWidget::center() const { return FControl->Center(); }

void QuenlixWidget::setCenter(bool Value) {
    if (Value == center()) return;
    FControl->SetCenter(Value);
    emit displayChanged();
}

bool QuenlixWidget::border() const { return FControl->Border(); }

void QuenlixWidget::setBorder(bool Value) {
    if (Value == border()) return;
    FControl->SetBorder(Value);
    // The border counts in sizeHint, so layouts have to ask for it again.
    updateGeometry();
    emit displayChanged();
}

bool QuenlixWidget::overSize() const { return FControl->OverSize(); }

void QuenlixWidget::setOverSize(bool Value) {
    if (Value == overSize()) return;
    FControl->SetOverSize(Value);
    emit displayChanged();
}

bool QuenlixWidget::transparent() const { return FControl->Transparent(); }

void QuenlixWidget::setTransparent(bool Value) {
    if (Value == transparent()) return;
    FControl->SetTransparent(Value);
    emit displayChanged();
}

bool QuenlixWidget::smooth() const { return FControl->Smooth(); }

void QuenlixWidget::setSmooth(bool Value) {
    if (Value == smooth()) return;
    FControl->SetSmooth(Value);
    emit displayChanged();
}

bool QuenlixWidget::animate() const { return FControl->Animate(); }

void QuenlixWidget::setAnimate(bool Value) {
    if (Value == animate()) return;
    FControl->SetAnimate(Value);
    emit displayChanged();
}

int QuenlixWidget::scaleRatio() const { return FControl->ScaleRatio(); }

// Values outside the range are brought to its ends: 150 becomes 100, -5 becomes 0.
void QuenlixWidget::setScaleRatio(int Value) { FControl->SetScaleRatio(static_cast<Interval100>(std::clamp(Value, 0, 100))); }

int QuenlixWidget::brightness() const { return FAdjustments->Values().Brightness; }
int QuenlixWidget::contrast() const { return FAdjustments->Values().Contrast; }
int QuenlixWidget::saturation() const { return FAdjustments->Values().Saturation; }
bool QuenlixWidget::gray() const { return FAdjustments->Values().Gray; }
bool QuenlixWidget::inverted() const { return FAdjustments->Values().Inverted; }
bool QuenlixWidget::mirrored() const { return FAdjustments->Values().Mirrored; }
bool QuenlixWidget::flipped() const { return FAdjustments->Values().Flipped; }
int QuenlixWidget::pictureRotation() const { return FAdjustments->Values().Rotation; }

// Changes the values with Apply, shows the kept picture under them and signals what changed.
template <typename Change>
void QuenlixWidget::Adjust(Change&& Apply) {
    // Apply works on a copy, and the copy is compared after normalising: a request that comes to
    // the values already held does no work and sends no signal.
    const TAdjustmentValues before = FAdjustments->Values();
    TAdjustmentValues values = before;
    Apply(values);
    if (TPictureAdjustments::Normalised(values, before) == before) return;
    Run([&] { FAdjustments->SetValues(values); });
    // The signals compare the earlier values with those really held now, not with those asked for,
    // so a failure inside Run does not announce a change that was not kept.
    EmitAdjustmentSignals(*this, before, FAdjustments->Values());
}

void QuenlixWidget::setBrightness(int Value) { Adjust([&](TAdjustmentValues& v) { v.Brightness = Value; }); }
void QuenlixWidget::setContrast(int Value) { Adjust([&](TAdjustmentValues& v) { v.Contrast = Value; }); }
void QuenlixWidget::setSaturation(int Value) { Adjust([&](TAdjustmentValues& v) { v.Saturation = Value; }); }
void QuenlixWidget::setGray(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Gray = Value; }); }
void QuenlixWidget::setInverted(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Inverted = Value; }); }
void QuenlixWidget::setMirrored(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Mirrored = Value; }); }
void QuenlixWidget::setFlipped(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Flipped = Value; }); }
void QuenlixWidget::setPictureRotation(int Degrees) { Adjust([&](TAdjustmentValues& v) { v.Rotation = Degrees; }); }
// All values go back to their defaults in one Adjust, so the picture is made again once and not
// once per property.
void QuenlixWidget::reset() { Adjust([](TAdjustmentValues& v) { v = {}; }); }

void QuenlixWidget::setAutoTransform(bool Value) {
    // This and setColorManaged affect the loads started from now on; the picture shown is not
    // decoded again.
    if (Value == FAutoTransform) return;
    FAutoTransform = Value;
    emit autoTransformChanged(Value);
}

void QuenlixWidget::setColorManaged(bool Value) {
    if (Value == FColorManaged) return;
    FColorManaged = Value;
    emit colorManagedChanged(Value);
}

QSize QuenlixWidget::sizeHint() const {
    const TPicture* picture = FControl->Picture();
    // Without a picture the hint is QWidget's own.
    if (picture->Width() <= 0 || picture->Height() <= 0) return QWidget::sizeHint();
    const int b = FControl->Border() ? 2 : 0;
    const qreal ratio = devicePixelRatioF();
    // The picture's size is in device pixels and the hint in logical ones, rounded up so that no
    // edge is cut: 301 pixels with a border at a ratio of 2 give 303 / 2 = 151.5, so 152.
    return {static_cast<int>(std::ceil((picture->Width() + b) / ratio)),
            static_cast<int>(std::ceil((picture->Height() + b) / ratio))};
}

// ---------------------------------------------------------------- pictures

QImage QuenlixWidget::image() const {
    TGraphic* graphic = FAdjustments->Result().Graphic();
    if (graphic == nullptr || graphic->Empty()) return {};
    // ToQImage copies the pixels, so the returned image does not change with later adjustments.
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return ToQImage(*bitmap);
    // An icon or a metafile: as it draws.
    TBitmap drawn;
    drawn.SetSize(graphic->Width(), graphic->Height());
    drawn.Canvas()->Draw(0, 0, graphic);
    return ToQImage(drawn);
}

void QuenlixWidget::setImage(const QImage& Image) {
    const std::unique_ptr<TBitmap> bitmap = FromQImage(Image);
    if (Run([&] {
            // The bitmap stays owned by this function and is freed when it returns. A null image
            // passes nullptr instead, which empties the picture.
            FControl->Picture()->SetGraphic(Image.isNull() ? nullptr : bitmap.get());
            FAdjustments->TakeOriginal();
        })) {
        // When Run fails, the status stays as it was; the failure shows only in the error text and
        // its signals.
        Succeed();
        SetStatus(Image.isNull() ? Null : Ready);
    }
}

bool QuenlixWidget::save(const QString& Path, int Quality) {
    QString error;
    try {
        // Result() is evaluated before SavePicture starts, so what it throws is not caught in
        // there and needs the handler here.
        error = SavePicture(FAdjustments->Result(), Path, Quality);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());  // no memory for the full-size result
    }
    // The outcome goes back as the return value, with the error text updated; the saved signal
    // belongs to saveAsync.
    if (!error.isEmpty()) {
        Fail(error);
        return false;
    }
    Succeed();
    return true;
}

void QuenlixWidget::saveAsync(const QString& Path, int Quality) {
    // With colours pending, the control's picture and the colours go to the worker as they are.
    // Otherwise the result is taken here, on the calling thread, and only the writing is left to
    // the worker.
    try {
        // A preview's colours are put on the full-size picture on the worker too.
        if (const std::optional<TPictureColours> colours = FAdjustments->PendingColours())
            FSaver->Save(*FControl->Picture(), Path, Quality, colours);
        else
            FSaver->Save(FAdjustments->Result(), Path, Quality);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        // No worker was started, so the queue will not report this save; without this signal a
        // caller waiting for saved would wait for ever. FError holds the message Fail has just
        // stored.
        emit saved(false, FError);
    }
}

bool QuenlixWidget::loadFile(const QString& Path) {
    QString error;
    // Read before the load touches the picture, and handed back to PictureRestored if the load
    // fails.
    const bool stale = FAdjustments->Stale();
    SetStatus(Loading);
    // Loading can raise several change events; they stay quiet until the single pictureChanged
    // sent after success.
    ++FQuiet;
    try {
        // A file that cannot be opened is worded as loadFileAsync words it (the
        // framework's EFOpenError), and the control puts up no message box for it.
        TPictureLoadQueue::CheckReadable(Path);
        bool opened = true;
        {
            // The control's JPEG decoder takes its own switches, the other formats the thread's.
            const bool orientation = FControl->ApplyOrientation(), profile = FControl->ApplyColorProfile();
            // The control's switches are put back on leaving this block, by a throw as well as by
            // a normal end, so the widget's choices hold for this one load.
            const TScopeExit restore([&] {
                FControl->SetApplyOrientation(orientation);
                FControl->SetApplyColorProfile(profile);
            });
            FControl->SetApplyOrientation(FAutoTransform);
            FControl->SetApplyColorProfile(FColorManaged);
            const TPhotoSettingsScope scope(FAutoTransform, FColorManaged);
            // One positive side is enough: a source size of 800 x 0 limits the width to 800 and
            // leaves the height free.
            if (FSourceSize.width() > 0 || FSourceSize.height() > 0) {
                // At a size: the picture's load at that size, as loadFileAsync and QuenlixImage load.
                TPicture sized;
                TPictureLoadQueue::Load(sized, Path, FSourceSize);
                // Decoded into a picture of its own first: if Load throws, this line is not
                // reached and the picture shown is untouched.
                FControl->Picture()->Assign(&sized);
            } else {
                opened = FControl->LoadFromFile(Path.toStdString());
            }
        }
        if (!opened) {
            // It could be opened a moment ago: the same words if it can no longer be.
            TPictureLoadQueue::CheckReadable(Path);
            // Reached when the file can be read and yet the control refused it. Throwing here
            // keeps a refused load from passing as a success with an empty error.
            throw EFOpenError("Cannot open file \"" + Path.toStdString() + "\"");
        }
        FAdjustments->TakeOriginal();
    } catch (const Exception& e) {
        error = QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Both handlers fall through to this line, so the count is lowered on success and on failure,
    // before any signal goes out.
    --FQuiet;
    if (!error.isEmpty()) {
        // The control put the picture shown back: the kept one and the values still hold.
        FAdjustments->PictureRestored(stale);
        emit loadFailed(error);
        Fail(error);
        SetStatus(Error);
        return false;
    }
    // Sent by hand, as the handler on the picture was quiet during the load. Slots get the new
    // picture before the status turns to Ready.
    emit pictureChanged();
    Succeed();
    SetStatus(Ready);
    return true;
}

void QuenlixWidget::loadFileAsync(const QString& Path) {
    // The worker prepares the smoothed drawing for the size the widget has now.
    const TPoint device = TQtControlHost::DeviceSize(size(), devicePixelRatioF());
    // The layout, the two photo choices and the source size are taken now. Changing them while the
    // decode runs or waits has no effect on this request.
    FLoader->Request(Path, LayoutOf(*FControl, device.X, device.Y),
                     TPictureLoadQueue::TPhotoChoice{FAutoTransform, FColorManaged}, FSourceSize);
    SetStatus(Loading);
}

// This covers a request that still waits behind a running decode. It knows nothing of loadFile,
// which does its work within the call and does not use the queue.
bool QuenlixWidget::loading() const { return FLoader->Busy(); }

// ---------------------------------------------------------------- loading status

void QuenlixWidget::SetStatus(Status Value) {
    // The new status is stored before any signal, so slots read it right. Progress is set even if
    // the status stays the same: a second load started during the first puts it back to 0.
    const bool changed = Value != FStatus;
    FStatus = Value;
    // 0 as a load starts (again) and without a picture, 1 once loaded.
    SetProgress(Value == Ready ? 1.0 : 0.0);
    if (changed) emit statusChanged(Value);
}

void QuenlixWidget::SetProgress(qreal Value) {
    // Repeated values send no signal, so a finished load whose last fraction was 1 does not
    // announce 1 twice.
    if (Value == FProgress) return;
    FProgress = Value;
    emit progressChanged(Value);
}

QSize QuenlixWidget::sourceSize() const {
    // A size asked for wins, even if only one side is set; otherwise this is the size of the
    // picture the control holds, 0 x 0 without one.
    if (FSourceSize.width() > 0 || FSourceSize.height() > 0) return FSourceSize;
    const TPicture* picture = FControl->Picture();
    return {picture->Width(), picture->Height()};
}

// The new size is used from the next load on; the present picture is not loaded again.
void QuenlixWidget::setSourceSize(const QSize& Value) {
    if (Value == FSourceSize) return;
    FSourceSize = Value;
    emit sourceSizeChanged();
}

void QuenlixWidget::resetSourceSize() { setSourceSize({}); }

// A null image takes the path through setImage that empties the picture, so the status becomes
// Null and the progress 0.
void QuenlixWidget::clear() { setImage({}); }


// ---------------------------------------------------------------- operations

// Runs Op on the picture with one pictureChanged after it, whatever change
// events it caused; a failure is reported (a Qt slot lets nothing escape, and
// the control left the picture as it was).
template <typename Operation>
bool QuenlixWidget::Run(Operation&& Op) {
    // A count, not a flag, so that one quiet stretch inside another does not end the outer one
    // early. Each path lowers it before it emits anything: a slot may start the next operation and
    // must find the count restored.
    ++FQuiet;
    try {
        Op();
    } catch (const Exception& e) {
        --FQuiet;
        Fail(QString::fromStdString(e.Message()));
        return false;
    } catch (const std::exception& e) {
        --FQuiet;
        Fail(QString::fromUtf8(e.what()));
        return false;
    }
    --FQuiet;
    emit pictureChanged();
    return true;
}

void QuenlixWidget::Fail(const QString& Message) {
    // errorStringChanged follows the text, errorOccurred each failure: the same error twice in a
    // row sends the first signal once and the second twice.
    const bool changed = Message != FError;
    FError = Message;
    if (changed) emit errorStringChanged();
    emit errorOccurred(Message);
}

void QuenlixWidget::Succeed() {
    // Clears the text of an earlier failure; when there was none, no signal is sent.
    if (FError.isEmpty()) return;
    FError.clear();
    emit errorStringChanged();
}

void QuenlixWidget::applyAdjust(int Saturation, int Contrast, int Brightness) {
    // Unlike setBrightness and the other property setters, the apply functions go through
    // ApplyToOriginal and signal only by way of Run, with no adjustment signals.
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.AdjustImage(Saturation, Contrast, Brightness); }); });
}
void QuenlixWidget::applyBrightness(int Value) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.Brightness(Value); }); });
}
void QuenlixWidget::applySaturation(int Value) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.Saturation(Value); }); });
}
void QuenlixWidget::applyContrast(int Value) {
    // Contrast goes through AdjustImage with 0 for the other two; the arguments are in the order
    // saturation, contrast, brightness.
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.AdjustImage(0, Value, 0); }); });
}
// Takes the operation as a member pointer, so the parameterless ones share one path for errors and
// signals.
void QuenlixWidget::ApplyToKept(void (TQuenlix::*Operation)()) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { (c.*Operation)(); }); });
}
void QuenlixWidget::toGray() { ApplyToKept(&TQuenlix::ToGray); }
void QuenlixWidget::invert() { ApplyToKept(&TQuenlix::Invert); }
void QuenlixWidget::flipHorizontal() { ApplyToKept(&TQuenlix::FlipHorizontal); }
void QuenlixWidget::flipVertical() { ApplyToKept(&TQuenlix::FlipVertical); }
void QuenlixWidget::rotateClockwise() { ApplyToKept(&TQuenlix::RotateClockwise); }
void QuenlixWidget::rotateCounterClockwise() { ApplyToKept(&TQuenlix::RotateCounterClockwise); }

// ---------------------------------------------------------------- painting

void QuenlixWidget::ApplyBackground() {
    // Qt fills no background for this widget, so the window colour has to reach the host's
    // surface; changeEvent calls this again when the palette changes.
    const QColor window = palette().color(QPalette::Window);
    FHost->SetColor(RGB(static_cast<uint8_t>(window.red()), static_cast<uint8_t>(window.green()),
                        static_cast<uint8_t>(window.blue())));
}

void QuenlixWidget::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::PaletteChange) ApplyBackground();
    QWidget::changeEvent(Event);
}

void QuenlixWidget::paintEvent(QPaintEvent* /*Event*/) {
    QPainter painter(this);
    // An exception must not escape into Qt's event delivery. The message is copied into the queued
    // call because the exception is gone by the time it runs, and the call is dropped if the
    // widget is destroyed first.
    try {
        FAdjustments->LayoutChanged();  // a preview the paint would not show becomes the exact picture
        FHost->Draw(painter, size(), devicePixelRatioF());
    } catch (const std::exception& e) {
        // Not from inside the paint: a slot connected to the signal may repaint.
        QMetaObject::invokeMethod(this, [this, message = QString::fromUtf8(e.what())] { Fail(message); },
                                  Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------- zoom and pan

void QuenlixWidget::SetUpZoomPan() {
    // Size and pixel ratio are passed as functions, so zoom and pan read the present values after
    // a resize or a move to another screen.
    FZoomPan = std::make_unique<TZoomPan>(*FControl, [this] { return devicePixelRatioF(); },
                                          [this] { return size(); });
    connect(FZoomPan.get(), &TZoomPan::zoomChanged, this, &QuenlixWidget::zoomChanged);
    connect(FZoomPan.get(), &TZoomPan::viewCenterChanged, this, &QuenlixWidget::viewCenterChanged);
    connect(FZoomPan.get(), &TZoomPan::shownZoomChanged, this, &QuenlixWidget::shownZoomChanged);
    // At zoom 0 the layout properties and the picture decide the zoom shown.
    connect(this, &QuenlixWidget::displayChanged, FZoomPan.get(), &TZoomPan::CheckShown);
    // CheckShown is connected to the widget's one signal per operation, not to the control's
    // change events, so it sees the picture when the operation is complete.
    connect(this, &QuenlixWidget::pictureChanged, FZoomPan.get(), &TZoomPan::CheckShown);
    // Key events go to the widget with the focus, so a click must be able to give it;
    // setInteractive takes this away and brings it back.
    setFocusPolicy(Qt::ClickFocus);
}

qreal QuenlixWidget::zoom() const { return FZoomPan->Zoom(); }
// The zoom setters emit nothing themselves: the signals come from FZoomPan through the connections
// made in SetUpZoomPan.
void QuenlixWidget::setZoom(qreal Value) { FZoomPan->SetZoom(Value); }
QPointF QuenlixWidget::viewCenter() const { return FZoomPan->ViewCenter(); }
void QuenlixWidget::setViewCenter(const QPointF& Value) { FZoomPan->SetViewCenter(Value); }
qreal QuenlixWidget::shownZoom() const { return FZoomPan->ShownZoom(); }
bool QuenlixWidget::interactive() const { return FZoomPan->Interactive(); }
bool QuenlixWidget::zoomAnimated() const { return FZoomPan->Animated(); }
void QuenlixWidget::zoomIn() { FZoomPan->ZoomIn(); }
void QuenlixWidget::zoomOut() { FZoomPan->ZoomOut(); }
void QuenlixWidget::zoomToFit() { FZoomPan->ZoomToFit(); }
void QuenlixWidget::zoomAt(qreal Factor, const QPointF& Point) { FZoomPan->ZoomAt(Factor, Point); }

void QuenlixWidget::setInteractive(bool Value) {
    // SetInteractive's answer decides whether the focus policy changes and the signal goes out;
    // setZoomAnimated uses SetAnimated in the same way.
    if (!FZoomPan->SetInteractive(Value)) return;
    setFocusPolicy(Value ? Qt::ClickFocus : Qt::NoFocus);
    emit interactiveChanged(Value);
}

void QuenlixWidget::setZoomAnimated(bool Value) {
    if (FZoomPan->SetAnimated(Value)) emit zoomAnimatedChanged(Value);
}

void QuenlixWidget::resizeEvent(QResizeEvent* Event) {
    // Zoom and pan are told of the new size before QWidget handles the event.
    FZoomPan->Resize();
    QWidget::resizeEvent(Event);
}

// Each input event is the widget's when zoom and pan use it, else it goes on as QWidget takes it.
void QuenlixWidget::wheelEvent(QWheelEvent* Event) {
    if (!FZoomPan->Wheel(*Event)) QWidget::wheelEvent(Event);
}
void QuenlixWidget::mousePressEvent(QMouseEvent* Event) {
    if (!FZoomPan->Press(*Event)) QWidget::mousePressEvent(Event);
}
void QuenlixWidget::mouseMoveEvent(QMouseEvent* Event) {
    if (!FZoomPan->Move(*Event)) QWidget::mouseMoveEvent(Event);
}
void QuenlixWidget::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FZoomPan->Release(*Event)) QWidget::mouseReleaseEvent(Event);
}
void QuenlixWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (!FZoomPan->DoubleClick(*Event)) QWidget::mouseDoubleClickEvent(Event);
}
void QuenlixWidget::keyPressEvent(QKeyEvent* Event) {
    if (!FZoomPan->Key(*Event)) QWidget::keyPressEvent(Event);
}
bool QuenlixWidget::event(QEvent* Event) {
    // QWidget has no separate handler for native gestures, so they are picked out here. The type
    // is tested before the cast, which is valid for this event type only, and a gesture that is
    // not used goes on to QWidget.
    if (Event->type() == QEvent::NativeGesture && FZoomPan->NativeGesture(*static_cast<QNativeGestureEvent*>(Event)))
        return true;
    return QWidget::event(Event);
}

}  // namespace quenlix
