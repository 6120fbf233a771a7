/*
 * Puts one TQuenlix control into a Qt Quick item and passes properties, painting and input on to
 * it. A source goes through Load to the load queue, whose callback assigns the decoded picture and
 * sets the status. Loads and changes to the picture pass through Run, which counts FQuiet up so
 * that the picture's change handler stays silent and a single pictureChanged follows. The
 * adjustment properties go through Adjust and leave the kept picture alone, while the apply
 * methods change it. Zoom, pan and their input belong to FZoomPan, whose signals are passed on as
 * the item's own.
 */
#include "quenlix/quick/QuenlixImage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QtDebug>
#include <algorithm>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/QuenlixClass.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/widgets/AdjustmentSignals.h"
#include "quenlix/widgets/PictureAdjustments.h"
#include "quenlix/widgets/PictureLoadQueue.h"
#include "quenlix/widgets/PictureSaving.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "quenlix/widgets/QtControlHost.h"
#include "quenlix/widgets/WorkerSmoothing.h"
#include "quenlix/widgets/ZoomPan.h"

namespace quenlix {

// One status, in QML and in widgets.
static_assert(QuenlixImage::Null == static_cast<int>(QuenlixWidget::Null) &&
              QuenlixImage::Ready == static_cast<int>(QuenlixWidget::Ready) &&
              QuenlixImage::Loading == static_cast<int>(QuenlixWidget::Loading) &&
              QuenlixImage::Error == static_cast<int>(QuenlixWidget::Error));

// The order of the steps matters: the smoother, the adjustments and zoom and pan work on
// *FControl, so the control comes first, and the adjustments also take the smoother's pointer.
QuenlixImage::QuenlixImage(QQuickItem* Parent) : QQuickPaintedItem(Parent) {
    RegisterQuenlixClasses();
    setOpaquePainting(true);
    FHost = std::make_unique<TQtControlHost>([this] { update(); });
    FControl = FHost->Create<TQuenlix>();
    FControl->SetParent(FHost.get());
    FHost->SetClient(FControl);
    // smoothChanged reports later changes only, so the value the item has now is copied by hand.
    FControl->SetSmooth(smooth());
    connect(this, &QQuickItem::smoothChanged, this, [this](bool Value) { FControl->SetSmooth(Value); });
    FControl->SetAnimate(true);
    FControl->OnFrame = [this](TObject*) { emit frameChanged(FControl->CurrentFrame()); };
    FSmoother = std::make_unique<TWorkerSmoothing>(*FControl);
    // The layout is asked for through a callback, so it is worked out from the item's size and
    // pixel ratio at the time of the call, not from those at construction.
    FAdjustments = std::make_unique<TPictureAdjustments>(*FControl, FSmoother.get(), [this] {
        const TPoint device = TQtControlHost::DeviceSize(size().toSize(), DevicePixelRatio());
        return LayoutOf(*FControl, device.X, device.Y);
    });
    TPicture* picture = FControl->Picture();
    // The handler found here is copied into the lambda before the assignment replaces it, so it
    // still runs, and runs first, on a change. Without that copy its work would be lost.
    picture->OnChange = [this, layout = picture->OnChange](TObject* Sender) {
        layout(Sender);
        // The next frame of an animation: the same picture, already repainted.
        if (FControl->ShowingFrame()) return;
        // Stands before the Composing check so that the implicit size also follows pictures the
        // adjustments make themselves, such as one turned by 90 degrees.
        PictureLaidOut();
        if (FAdjustments->Composing()) return;
        // Changed through control(): that picture is kept from the next adjustment on.
        FAdjustments->PictureChangedOutside();
        // Inside Run the signal is held back, because Run emits its own once the operation is
        // through.
        if (FQuiet == 0) emit pictureChanged();
    };
    FLoader = std::make_unique<TPictureLoadQueue>(
        [this](const QString&, TPictureLoadQueue::TLoadedPicture Loaded) {
            // The image is shared, not copied; the smoothed drawing made beside
            // the decode is kept for the first paint.
            Run([&] {
                // The picture is assigned first: the smoothed pixels belong to this new picture,
                // and TakeOriginal then makes it the one the adjustments start from.
                FControl->Picture()->Assign(Loaded.Picture.get());
                const TPreparedSmoothing& s = Loaded.Smoothed;
                // Pixels is empty when no smoothed drawing came with the decoded picture; nothing
                // is kept then.
                if (s.Pixels) FControl->KeepSmoothed(s.Source, s.Rect, s.Visible, s.Pixels);
                FAdjustments->TakeOriginal();
            });
            SetStatus(Ready, {});
        },
        [this](const QString&, const QString& Message) {
            SetStatus(Error, Message);
            emit errorOccurred(Message);
        });
    // The decode's progress, rising, while the source loads.
    FLoader->SetProgress([this](const QString&, double Fraction) {
        // Progress counts only while the status is Loading, and only upwards: after 0.6 a report
        // of 0.4 is dropped, and so is one that arrives once the load has ended.
        if (FStatus == Loading && Fraction > FProgress) SetProgress(Fraction);
    });
    FSaver = std::make_unique<TPictureSaveQueue>([this](bool Ok, const QString& Error) {
        // errorString is set before saved goes out, so a handler of saved can already read it.
        if (!Ok) Fail(Error);
        emit saved(Ok, Error);
    });
    // Runs last because it connects the item's signals to FZoomPan and reads the finished control.
    SetUpZoomPan();
}

// The queues and the smoother go first, while the control and adjustments their callbacks use
// still exist. The control itself lives until FHost, the first member declared and so the last
// destroyed. Its handlers are cleared because they capture this, and a late change would reach
// FAdjustments after it is gone.
QuenlixImage::~QuenlixImage() {
    FSaver.reset();  // waits for running saves
    FLoader.reset();
    FSmoother.reset();  // waits for a running drawing
    FControl->Picture()->OnChange = nullptr;
    FControl->OnFrame = nullptr;
}

// Progress is settled before statusChanged, so a handler that sees Ready also reads progress 1.
// Passing an empty Error, as Loading does, clears the message of an earlier failure.
void QuenlixImage::SetStatus(Status Value, const QString& Error) {
    // 0 while nothing is loaded, 1 once loaded; a load started again begins at 0 (Load).
    if (Value != Loading) SetProgress(Value == Ready ? 1.0 : 0.0);
    // errorString shares the statusChanged signal, so a new message under the same status still
    // has to signal.
    if (FStatus == Value && FError == Error) return;
    FStatus = Value;
    FError = Error;
    emit statusChanged();
}

void QuenlixImage::SetProgress(qreal Value) {
    if (Value == FProgress) return;
    FProgress = Value;
    emit progressChanged();
}

// Leaves FStatus alone: a failed save does not turn a Ready picture into Error. The same failure
// twice signals statusChanged once but errorOccurred both times.
void QuenlixImage::Fail(const QString& Message) {
    if (FError != Message) {
        FError = Message;
        emit statusChanged();
    }
    emit errorOccurred(Message);
}

void QuenlixImage::setSource(const QUrl& Value) {
    // Setting the same URL again does not reload the file.
    if (Value == FSource) return;
    FSource = Value;
    emit sourceChanged();
    // A relative source is resolved against the QML file, which is known once the item is complete.
    if (isComponentComplete()) Load();
}

void QuenlixImage::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // An empty source is skipped here, since Load would clear the picture, and with it an image
    // set before the item was complete.
    if (!FSource.isEmpty()) Load();
}

// Turns FSource into a path for the load queue and returns at once; the result arrives in the
// callbacks set in the constructor. It also runs again when autoTransform, colorManaged or
// sourceSize changes, as those take effect while decoding.
void QuenlixImage::Load() {
    if (FSource.isEmpty()) {
        Run([&] { FControl->Picture()->SetGraphic(nullptr); });
        SetStatus(Null, {});
        return;
    }
    const QQmlContext* context = qmlContext(this);
    // An item created from C++ may have no QML context; a relative URL then stays relative and its
    // path is used as it stands.
    const QUrl url = FSource.isRelative() && context != nullptr ? context->resolvedUrl(FSource) : FSource;
    const bool resource = url.scheme() == QLatin1String("qrc");
    // Another scheme, such as http, ends here with status Error. The picture is not touched, so
    // the one shown stays.
    if (!url.isLocalFile() && !url.isRelative() && !resource) {
        SetStatus(Error, QStringLiteral("Only local files and qrc: resources can be loaded: %1").arg(url.toString()));
        emit errorOccurred(FError);
        return;
    }
    // SetStatus leaves progress alone for Loading, so it is put back to 0 here, ahead of the
    // signal.
    SetProgress(0);
    SetStatus(Loading, {});
    // The worker prepares the smoothed drawing for the item's size now, in device pixels.
    const TPoint device = TQtControlHost::DeviceSize(size().toSize(), DevicePixelRatio());
    const QString path = resource ? QLatin1Char(':') + url.path() : url.isLocalFile() ? url.toLocalFile() : url.path();
    FLoader->Request(path, LayoutOf(*FControl, device.X, device.Y),
                     TPictureLoadQueue::TPhotoChoice{FAutoTransform, FColorManaged}, FSourceSize);
}

// The picture's size as AutoSize would size the control, in device-independent pixels.
void QuenlixImage::PictureLaidOut() {
    const TPicture* picture = FControl->Picture();
    // The frame takes one pixel on either side, hence 2 for width and height alike.
    const int b = FControl->Border() ? 2 : 0;
    const qreal ratio = DevicePixelRatio();
    const bool empty = picture->Width() <= 0 || picture->Height() <= 0;
    // A 400 x 300 picture with a border at ratio 2 gives 402 / 2 = 201 by 302 / 2 = 151. Without a
    // picture the size is 0, with no allowance for the border.
    setImplicitSize(empty ? 0 : (picture->Width() + b) / ratio, empty ? 0 : (picture->Height() + b) / ratio);
}

// ---------------------------------------------------------------- properties

int QuenlixImage::brightness() const { return FAdjustments->Values().Brightness; }
int QuenlixImage::contrast() const { return FAdjustments->Values().Contrast; }
int QuenlixImage::saturation() const { return FAdjustments->Values().Saturation; }
bool QuenlixImage::gray() const { return FAdjustments->Values().Gray; }
bool QuenlixImage::inverted() const { return FAdjustments->Values().Inverted; }
bool QuenlixImage::mirrored() const { return FAdjustments->Values().Mirrored; }
bool QuenlixImage::flipped() const { return FAdjustments->Values().Flipped; }
int QuenlixImage::pictureRotation() const { return FAdjustments->Values().Rotation; }

// Changes the values with Apply, shows the kept picture under them and signals what changed.
template <typename Change>
void QuenlixImage::Adjust(Change&& Apply) {
    const TAdjustmentValues before = FAdjustments->Values();
    TAdjustmentValues values = before;
    Apply(values);
    // The comparison uses the normalised values: with brightness at 100, asking for 150 is clamped
    // to 100 and changes nothing, so there is no new drawing and no signal.
    if (TPictureAdjustments::Normalised(values, before) == before) return;
    Run([&] { FAdjustments->SetValues(values); });
    // The values are read back, so the signals tell what is held now and not what was asked for.
    EmitAdjustmentSignals(*this, before, FAdjustments->Values());
}

void QuenlixImage::setBrightness(int Value) { Adjust([&](TAdjustmentValues& v) { v.Brightness = Value; }); }
void QuenlixImage::setContrast(int Value) { Adjust([&](TAdjustmentValues& v) { v.Contrast = Value; }); }
void QuenlixImage::setSaturation(int Value) { Adjust([&](TAdjustmentValues& v) { v.Saturation = Value; }); }
void QuenlixImage::setGray(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Gray = Value; }); }
void QuenlixImage::setInverted(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Inverted = Value; }); }
void QuenlixImage::setMirrored(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Mirrored = Value; }); }
void QuenlixImage::setFlipped(bool Value) { Adjust([&](TAdjustmentValues& v) { v.Flipped = Value; }); }
void QuenlixImage::setPictureRotation(int Degrees) { Adjust([&](TAdjustmentValues& v) { v.Rotation = Degrees; }); }
// All values go back in one Adjust, so the picture is composed once and pictureChanged comes once,
// however many properties differ.
void QuenlixImage::reset() { Adjust([](TAdjustmentValues& v) { v = {}; }); }

void QuenlixImage::setAutoTransform(bool Value) {
    if (Value == FAutoTransform) return;
    FAutoTransform = Value;
    emit autoTransformChanged(Value);
    // Before completion the value is only stored; componentComplete then starts a single load with
    // all the options set.
    if (isComponentComplete() && !FSource.isEmpty()) Load();
}

QSize QuenlixImage::sourceSize() const {
    // QML sets one side at a time: (40, -1) asks for a width of 40.
    if (FSourceSize.width() > 0 || FSourceSize.height() > 0) return FSourceSize;
    // With no size asked for, the answer is that of the picture the control holds now.
    const TPicture* picture = FControl->Picture();
    return {picture->Width(), picture->Height()};
}

void QuenlixImage::setSourceSize(const QSize& Value) {
    if (Value == FSourceSize) return;
    FSourceSize = Value;
    emit sourceSizeChanged();
    if (isComponentComplete() && !FSource.isEmpty()) Load();
}

// A default QSize is (-1, -1), so neither side is above 0 and sourceSize falls back to the
// picture's size.
void QuenlixImage::resetSourceSize() { setSourceSize({}); }

void QuenlixImage::setColorManaged(bool Value) {
    if (Value == FColorManaged) return;
    FColorManaged = Value;
    emit colorManagedChanged(Value);
    if (isComponentComplete() && !FSource.isEmpty()) Load();
}

QuenlixImage::ScaleStyle QuenlixImage::scaleStyle() const { return static_cast<ScaleStyle>(FControl->ScaleStyle()); }

void QuenlixImage::setScaleStyle(ScaleStyle Value) {
    // QML can pass a number outside the enum, so the range is checked before the cast. The casts
    // both ways rely on ScaleStyle having the order of TScaleStyle.
    if (Value == scaleStyle() || Value < Normal || Value > StretchY) return;
    FControl->SetScaleStyle(static_cast<TScaleStyle>(Value));
    emit displayChanged();
}

bool QuenlixImage::center() const { return FControl->Center(); }
void QuenlixImage::setCenter(bool Value) {
    if (Value == center()) return;
    FControl->SetCenter(Value);
    emit displayChanged();
}

bool QuenlixImage::border() const { return FControl->Border(); }
void QuenlixImage::setBorder(bool Value) {
    if (Value == border()) return;
    FControl->SetBorder(Value);
    // The border counts in the implicit size, which is brought up to date before displayChanged.
    PictureLaidOut();
    emit displayChanged();
}

bool QuenlixImage::overSize() const { return FControl->OverSize(); }
void QuenlixImage::setOverSize(bool Value) {
    if (Value == overSize()) return;
    FControl->SetOverSize(Value);
    emit displayChanged();
}

bool QuenlixImage::transparent() const { return FControl->Transparent(); }
void QuenlixImage::setTransparent(bool Value) {
    if (Value == transparent()) return;
    FControl->SetTransparent(Value);
    emit displayChanged();
}

bool QuenlixImage::animate() const { return FControl->Animate(); }
void QuenlixImage::setAnimate(bool Value) {
    if (Value == animate()) return;
    FControl->SetAnimate(Value);
    emit displayChanged();
}

int QuenlixImage::scaleRatio() const { return FControl->ScaleRatio(); }
void QuenlixImage::setScaleRatio(int Value) {
    // Clamped before the comparison, so 150 at a ratio of 100 is no change; the cast to
    // Interval100 then only sees 0 to 100.
    const int clamped = std::clamp(Value, 0, 100);
    if (clamped == scaleRatio()) return;
    FControl->SetScaleRatio(static_cast<Interval100>(clamped));
    emit displayChanged();
}

// Reads the adjustments' Result, not the control's picture, which may be showing a preview.
QImage QuenlixImage::image() const {
    TGraphic* graphic = FAdjustments->Result().Graphic();
    if (graphic == nullptr || graphic->Empty()) return {};
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return ToQImage(*bitmap);
    // A graphic that is not a bitmap has no pixels to convert directly, so it is drawn at its own
    // size onto one first.
    TBitmap drawn;
    drawn.SetSize(graphic->Width(), graphic->Height());
    drawn.Canvas()->Draw(0, 0, graphic);
    return ToQImage(drawn);
}

// The bitmap stays owned by this function and is freed on return, so the picture has to take over
// its content, not the pointer. Source and status are left as they are.
void QuenlixImage::setImage(const QImage& Image) {
    const std::unique_ptr<TBitmap> bitmap = FromQImage(Image);
    Run([&] {
        FControl->Picture()->SetGraphic(Image.isNull() ? nullptr : bitmap.get());
        FAdjustments->TakeOriginal();
    });
}

bool QuenlixImage::save(const QString& Path, int Quality) {
    QString error;
    try {
        // SavePicture reports failure by the text it returns, empty meaning success; exceptions
        // are turned into the same kind of text, so both end in Fail.
        error = SavePicture(FAdjustments->Result(), Path, Quality);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());  // no memory for the full-size result
    }
    if (error.isEmpty()) return true;
    Fail(error);
    return false;
}

// With colours pending, the control's picture and those colours go to the worker, which spares
// this thread the full-size composing. Otherwise the finished Result is handed over.
void QuenlixImage::saveAsync(const QString& Path, int Quality) {
    try {
        // A preview's colours are put on the full-size picture on the worker too.
        if (const std::optional<TPictureColours> colours = FAdjustments->PendingColours())
            FSaver->Save(*FControl->Picture(), Path, Quality, colours);
        else
            FSaver->Save(FAdjustments->Result(), Path, Quality);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        // A save that could not be queued still ends in saved, so a caller waiting for that signal
        // gets its answer.
        emit saved(false, FError);
    }
}

// ---------------------------------------------------------------- operations

// Runs Op on the picture with one pictureChanged after it, whatever change
// events it caused; a failure is reported (the control left the picture as it was).
template <typename Operation>
bool QuenlixImage::Run(Operation&& Op) {
    // A count, not a flag, so a nested Run does not end the silence of the outer one.
    ++FQuiet;
    try {
        Op();
    } catch (const Exception& e) {
        // Taken down before Fail emits, as a handler may itself change the picture through
        // control(), and that change must signal.
        --FQuiet;
        Fail(QString::fromStdString(e.Message()));
        return false;
    } catch (const std::exception& e) {
        --FQuiet;
        Fail(QString::fromUtf8(e.what()));
        return false;
    }
    // Also lowered before the signal, for the same reason as in the failure paths; a failed
    // operation emits no pictureChanged from here.
    --FQuiet;
    emit pictureChanged();
    return true;
}

void QuenlixImage::applyAdjust(int Saturation, int Contrast, int Brightness) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.AdjustImage(Saturation, Contrast, Brightness); }); });
}
// Operations on the kept picture add up: calling this twice with 20 brightens twice, while setting
// the brightness property to 20 twice does so once. The property keeps its value.
void QuenlixImage::applyBrightness(int Value) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.Brightness(Value); }); });
}
void QuenlixImage::applySaturation(int Value) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.Saturation(Value); }); });
}
// Contrast goes through AdjustImage with saturation and brightness at 0, which leaves those two as
// they are.
void QuenlixImage::applyContrast(int Value) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { c.AdjustImage(0, Value, 0); }); });
}
// Takes a pointer to the control's method, so the operations without parameters share one path
// through Run.
void QuenlixImage::ApplyToKept(void (TQuenlix::*Operation)()) {
    Run([&] { FAdjustments->ApplyToOriginal([&](TQuenlix& c) { (c.*Operation)(); }); });
}
void QuenlixImage::toGray() { ApplyToKept(&TQuenlix::ToGray); }
void QuenlixImage::invert() { ApplyToKept(&TQuenlix::Invert); }
void QuenlixImage::flipHorizontal() { ApplyToKept(&TQuenlix::FlipHorizontal); }
void QuenlixImage::flipVertical() { ApplyToKept(&TQuenlix::FlipVertical); }
void QuenlixImage::rotateClockwise() { ApplyToKept(&TQuenlix::RotateClockwise); }
void QuenlixImage::rotateCounterClockwise() { ApplyToKept(&TQuenlix::RotateCounterClockwise); }

// ---------------------------------------------------------------- painting

qreal QuenlixImage::DevicePixelRatio() const {
    // An item not yet in a window has no ratio to ask for and counts one device pixel per unit.
    return window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
}

void QuenlixImage::paint(QPainter* Painter) {
    const qreal ratio = DevicePixelRatio();
    // fillColor, when given, is the background around the picture; else the control's clBtnFace.
    const QColor fill = fillColor();
    // Only red, green and blue are passed on, so a half-transparent fillColor is painted solid, in
    // keeping with the opaque painting set in the constructor.
    if (fill.alpha() != 0)
        FHost->SetColor(RGB(static_cast<uint8_t>(fill.red()), static_cast<uint8_t>(fill.green()),
                            static_cast<uint8_t>(fill.blue())));
    try {
        FAdjustments->LayoutChanged();  // a preview the paint would not show becomes the exact picture
        FHost->Draw(*Painter, size().toSize(), ratio);
    } catch (const std::exception& e) {
        // Reported from the event loop: paint runs on the render thread with threaded rendering.
        QMetaObject::invokeMethod(this, [this, message = QString::fromUtf8(e.what())] { Fail(message); },
                                  Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------- zoom and pan

void QuenlixImage::SetUpZoomPan() {
    // Ratio and size are passed as functions, since both can change later, for example when the
    // window moves to another screen.
    FZoomPan = std::make_unique<TZoomPan>(*FControl, [this] { return DevicePixelRatio(); },
                                          [this] { return size().toSize(); });
    FZoomPan->SetFlicks(true);
    connect(FZoomPan.get(), &TZoomPan::zoomChanged, this, &QuenlixImage::zoomChanged);
    connect(FZoomPan.get(), &TZoomPan::viewCenterChanged, this, &QuenlixImage::viewCenterChanged);
    connect(FZoomPan.get(), &TZoomPan::shownZoomChanged, this, &QuenlixImage::shownZoomChanged);
    // At zoom 0 the layout properties and the picture decide the zoom shown.
    connect(this, &QuenlixImage::displayChanged, FZoomPan.get(), &TZoomPan::CheckShown);
    // Run emits pictureChanged once per operation, so the check comes after the final picture, not
    // after the steps in between.
    connect(this, &QuenlixImage::pictureChanged, FZoomPan.get(), &TZoomPan::CheckShown);
    // Input starts switched on, matching the default of interactive.
    AcceptInput(true);
}

// Switches mouse and touch delivery only. Wheel and key events still reach the handlers below,
// where the answer from FZoomPan decides whether they are accepted.
void QuenlixImage::AcceptInput(bool Value) {
    setAcceptedMouseButtons(Value ? Qt::LeftButton : Qt::NoButton);
    setAcceptTouchEvents(Value);
}

qreal QuenlixImage::zoom() const { return FZoomPan->Zoom(); }
// No signal is emitted here: FZoomPan reports its changes through the connections made in
// SetUpZoomPan, whether they come from a setter, a step or the input.
void QuenlixImage::setZoom(qreal Value) { FZoomPan->SetZoom(Value); }
QPointF QuenlixImage::viewCenter() const { return FZoomPan->ViewCenter(); }
void QuenlixImage::setViewCenter(const QPointF& Value) { FZoomPan->SetViewCenter(Value); }
qreal QuenlixImage::shownZoom() const { return FZoomPan->ShownZoom(); }
bool QuenlixImage::interactive() const { return FZoomPan->Interactive(); }
bool QuenlixImage::zoomAnimated() const { return FZoomPan->Animated(); }
void QuenlixImage::zoomIn() { FZoomPan->ZoomIn(); }
void QuenlixImage::zoomOut() { FZoomPan->ZoomOut(); }
void QuenlixImage::zoomToFit() { FZoomPan->ZoomToFit(); }
void QuenlixImage::zoomAt(qreal Factor, const QPointF& Point) { FZoomPan->ZoomAt(Factor, Point); }

void QuenlixImage::setInteractive(bool Value) {
    // SetInteractive returns false when nothing changed; input and signal are then left alone.
    if (!FZoomPan->SetInteractive(Value)) return;
    AcceptInput(Value);
    emit interactiveChanged(Value);
}

void QuenlixImage::setZoomAnimated(bool Value) {
    if (FZoomPan->SetAnimated(Value)) emit zoomAnimatedChanged(Value);
}

void QuenlixImage::geometryChange(const QRectF& NewGeometry, const QRectF& OldGeometry) {
    // The base class has to see the change too, as it keeps the painted surface in step with the
    // item's size.
    QQuickPaintedItem::geometryChange(NewGeometry, OldGeometry);
    // FZoomPan is created at the end of the constructor, so it is null for a geometry change that
    // comes earlier.
    if (FZoomPan) FZoomPan->Resize();
}

// Each input event is accepted when zoom and pan use it, else ignored for the items below.
void QuenlixImage::wheelEvent(QWheelEvent* Event) { Event->setAccepted(FZoomPan->Wheel(*Event)); }
void QuenlixImage::mousePressEvent(QMouseEvent* Event) {
    Event->setAccepted(FZoomPan->Press(*Event));
    // Key events go to the item with the active focus, so a press that zoom and pan use takes it;
    // an ignored press leaves the focus where it was.
    if (Event->isAccepted()) forceActiveFocus(Qt::MouseFocusReason);
}
void QuenlixImage::mouseMoveEvent(QMouseEvent* Event) { Event->setAccepted(FZoomPan->Move(*Event)); }
void QuenlixImage::mouseReleaseEvent(QMouseEvent* Event) { Event->setAccepted(FZoomPan->Release(*Event)); }
void QuenlixImage::mouseDoubleClickEvent(QMouseEvent* Event) { Event->setAccepted(FZoomPan->DoubleClick(*Event)); }
// A key zoom and pan do not use stays unaccepted and goes on to the parent item.
void QuenlixImage::keyPressEvent(QKeyEvent* Event) { Event->setAccepted(FZoomPan->Key(*Event)); }
void QuenlixImage::touchEvent(QTouchEvent* Event) {
    Event->setAccepted(FZoomPan->Touch(*Event));
    // Only the start of a touch takes the focus, so the updates that follow do not pull it back if
    // it has moved elsewhere meanwhile.
    if (Event->isAccepted() && Event->type() == QEvent::TouchBegin) forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace quenlix
