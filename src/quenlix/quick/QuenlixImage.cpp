#include "quenlix/quick/QuenlixImage.h"

#include <QPainter>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtDebug>
#include <algorithm>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/QuenlixClass.h"
#include "quenlix/widgets/PictureLoadQueue.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QtControlHost.h"
#include "quenlix/widgets/WorkerSmoothing.h"

namespace quenlix {

QuenlixImage::QuenlixImage(QQuickItem* Parent) : QQuickPaintedItem(Parent) {
    RegisterQuenlixClasses();
    setOpaquePainting(true);
    FHost = std::make_unique<TQtControlHost>([this] { update(); });
    FControl = FHost->Create<TQuenlix>();
    FControl->SetParent(FHost.get());
    FHost->SetClient(FControl);
    FControl->SetSmooth(smooth());
    connect(this, &QQuickItem::smoothChanged, this, [this](bool Value) { FControl->SetSmooth(Value); });
    FControl->SetAnimate(true);
    FControl->OnFrame = [this](TObject*) { emit frameChanged(FControl->CurrentFrame()); };
    TPicture* picture = FControl->Picture();
    picture->OnChange = [this, layout = picture->OnChange](TObject* Sender) {
        layout(Sender);
        // The next frame of an animation: the same picture, already repainted.
        if (FControl->ShowingFrame()) return;
        ++FPictureEvents;
        PictureLaidOut();
        emit pictureChanged();
    };
    FLoader = std::make_unique<TPictureLoadQueue>(
        [this](const QString&, TPictureLoadQueue::TLoadedPicture Loaded) {
            // The image is shared, not copied; the smoothed drawing made beside
            // the decode is kept for the first paint.
            Run([&] {
                FControl->Picture()->Assign(Loaded.Picture.get());
                const TPreparedSmoothing& s = Loaded.Smoothed;
                if (s.Pixels) FControl->KeepSmoothed(s.Source, s.Rect, s.Visible, s.Pixels);
            });
            SetStatus(Ready, {});
        },
        [this](const QString&, const QString& Message) { SetStatus(Error, Message); });
    FSmoother = std::make_unique<TWorkerSmoothing>(*FControl);
}

QuenlixImage::~QuenlixImage() {
    FLoader.reset();
    FSmoother.reset();  // waits for a running drawing
    FControl->Picture()->OnChange = nullptr;
    FControl->OnFrame = nullptr;
}

void QuenlixImage::SetStatus(Status Value, const QString& Error) {
    if (FStatus == Value && FError == Error) return;
    FStatus = Value;
    FError = Error;
    emit statusChanged();
}

void QuenlixImage::setSource(const QUrl& Value) {
    if (Value == FSource) return;
    FSource = Value;
    emit sourceChanged();
    // A relative source is resolved against the QML file, which is known once the item is complete.
    if (isComponentComplete()) Load();
}

void QuenlixImage::componentComplete() {
    QQuickPaintedItem::componentComplete();
    if (!FSource.isEmpty()) Load();
}

void QuenlixImage::Load() {
    if (FSource.isEmpty()) {
        Run([&] { FControl->Picture()->SetGraphic(nullptr); });
        SetStatus(Null, {});
        return;
    }
    const QQmlContext* context = qmlContext(this);
    const QUrl url = FSource.isRelative() && context != nullptr ? context->resolvedUrl(FSource) : FSource;
    if (!url.isLocalFile() && !url.isRelative()) {
        SetStatus(Error, QStringLiteral("Only local files can be loaded: %1").arg(url.toString()));
        return;
    }
    SetStatus(Loading, {});
    // The worker prepares the smoothed drawing for the item's size now, in device pixels.
    const TPoint device = TQtControlHost::DeviceSize(size().toSize(), DevicePixelRatio());
    FLoader->Request(url.isLocalFile() ? url.toLocalFile() : url.path(), LayoutOf(*FControl, device.X, device.Y));
}

// The picture's size as AutoSize would size the control, in device-independent pixels.
void QuenlixImage::PictureLaidOut() {
    const TPicture* picture = FControl->Picture();
    const int b = FControl->Border() ? 2 : 0;
    const qreal ratio = DevicePixelRatio();
    const bool empty = picture->Width() <= 0 || picture->Height() <= 0;
    setImplicitSize(empty ? 0 : (picture->Width() + b) / ratio, empty ? 0 : (picture->Height() + b) / ratio);
}

// ---------------------------------------------------------------- properties

QuenlixImage::ScaleStyle QuenlixImage::scaleStyle() const { return static_cast<ScaleStyle>(FControl->ScaleStyle()); }

void QuenlixImage::setScaleStyle(ScaleStyle Value) {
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
    const int clamped = std::clamp(Value, 0, 100);
    if (clamped == scaleRatio()) return;
    FControl->SetScaleRatio(static_cast<Interval100>(clamped));
    emit displayChanged();
}

QImage QuenlixImage::image() const {
    TGraphic* graphic = FControl->Picture()->Graphic();
    if (graphic == nullptr || graphic->Empty()) return {};
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return ToQImage(*bitmap);
    TBitmap drawn;
    drawn.SetSize(graphic->Width(), graphic->Height());
    drawn.Canvas()->Draw(0, 0, graphic);
    return ToQImage(drawn);
}

void QuenlixImage::setImage(const QImage& Image) {
    const std::unique_ptr<TBitmap> bitmap = FromQImage(Image);
    Run([&] { FControl->Picture()->SetGraphic(Image.isNull() ? nullptr : bitmap.get()); });
}

// ---------------------------------------------------------------- operations

template <typename Operation>
void QuenlixImage::Run(Operation&& Op) {
    const int before = FPictureEvents;
    try {
        Op();
    } catch (const std::exception& e) {
        qWarning("QuenlixImage: %s", e.what());
        return;
    }
    if (FPictureEvents == before) emit pictureChanged();
}

void QuenlixImage::adjust(int Saturation, int Contrast, int Brightness) {
    Run([&] { FControl->AdjustImage(Saturation, Contrast, Brightness); });
}
void QuenlixImage::setBrightness(int Value) { Run([&] { FControl->Brightness(Value); }); }
void QuenlixImage::setSaturation(int Value) { Run([&] { FControl->Saturation(Value); }); }
void QuenlixImage::setContrast(int Value) { Run([&] { FControl->AdjustImage(0, Value, 0); }); }
void QuenlixImage::toGray() { Run([&] { FControl->ToGray(); }); }
void QuenlixImage::invert() { Run([&] { FControl->Invert(); }); }
void QuenlixImage::flipHorizontal() { Run([&] { FControl->FlipHorizontal(); }); }
void QuenlixImage::flipVertical() { Run([&] { FControl->FlipVertical(); }); }
void QuenlixImage::rotateClockwise() { Run([&] { FControl->RotateClockwise(); }); }
void QuenlixImage::rotateCounterClockwise() { Run([&] { FControl->RotateCounterClockwise(); }); }

// ---------------------------------------------------------------- painting

qreal QuenlixImage::DevicePixelRatio() const {
    return window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
}

void QuenlixImage::paint(QPainter* Painter) {
    const qreal ratio = DevicePixelRatio();
    // fillColor, when given, is the background around the picture; else the control's clBtnFace.
    const QColor fill = fillColor();
    if (fill.alpha() != 0)
        FHost->SetColor(RGB(static_cast<uint8_t>(fill.red()), static_cast<uint8_t>(fill.green()),
                            static_cast<uint8_t>(fill.blue())));
    try {
        FHost->Draw(*Painter, size().toSize(), ratio);
    } catch (const std::exception& e) {
        qWarning("QuenlixImage: %s", e.what());
    }
}

}  // namespace quenlix
