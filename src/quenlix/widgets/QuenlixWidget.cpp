#include "quenlix/widgets/QuenlixWidget.h"

#include <QEvent>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <cmath>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/QuenlixClass.h"
#include "quenlix/widgets/PictureLoadQueue.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QtControlHost.h"
#include "quenlix/widgets/WorkerSmoothing.h"

namespace quenlix {

QuenlixWidget::QuenlixWidget(QWidget* Parent) : QWidget(Parent) {
    RegisterQuenlixClasses();
    // Every pixel comes from the host's surface: no background fill by Qt.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FHost = std::make_unique<TQtControlHost>([this] { update(); });
    FControl = FHost->Create<TQuenlix>();
    FControl->SetParent(FHost.get());
    FHost->SetClient(FControl);
    FControl->SetSmooth(true);
    FControl->SetAnimate(true);
    FControl->OnFrame = [this](TObject*) { emit frameChanged(FControl->CurrentFrame()); };
    TPicture* picture = FControl->Picture();
    picture->OnChange = [this, layout = picture->OnChange](TObject* Sender) {
        layout(Sender);
        // The next frame of an animation: the same picture, already repainted.
        if (FControl->ShowingFrame()) return;
        ++FPictureEvents;
        updateGeometry();
        emit pictureChanged();
    };
    FLoader = std::make_unique<TPictureLoadQueue>(
        [this](const QString&, TPictureLoadQueue::TLoadedPicture Loaded) {
            // The picture's image is shared, not copied, and its smoothed drawing
            // kept for the first paint: nothing here costs in proportion to its size.
            Run([&] {
                FControl->Picture()->Assign(Loaded.Picture.get());
                const TPreparedSmoothing& s = Loaded.Smoothed;
                if (s.Pixels) FControl->KeepSmoothed(s.Source, s.Rect, s.Visible, s.Pixels);
            });
        },
        [this](const QString&, const QString& Message) { emit loadFailed(Message); });
    FSmoother = std::make_unique<TWorkerSmoothing>(*FControl);
    ApplyBackground();
}

QuenlixWidget::~QuenlixWidget() {
    FLoader.reset();  // waits for a running decode
    FSmoother.reset();  // waits for a running drawing
    FControl->Picture()->OnChange = nullptr;
    FControl->OnFrame = nullptr;
}

// ---------------------------------------------------------------- properties

QuenlixWidget::ScaleStyle QuenlixWidget::scaleStyle() const { return static_cast<ScaleStyle>(FControl->ScaleStyle()); }

void QuenlixWidget::setScaleStyle(ScaleStyle Value) {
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

void QuenlixWidget::setScaleRatio(int Value) { FControl->SetScaleRatio(static_cast<Interval100>(std::clamp(Value, 0, 100))); }

QSize QuenlixWidget::sizeHint() const {
    const TPicture* picture = FControl->Picture();
    if (picture->Width() <= 0 || picture->Height() <= 0) return QWidget::sizeHint();
    const int b = FControl->Border() ? 2 : 0;
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::ceil((picture->Width() + b) / ratio)),
            static_cast<int>(std::ceil((picture->Height() + b) / ratio))};
}

// ---------------------------------------------------------------- pictures

QImage QuenlixWidget::image() const {
    TGraphic* graphic = FControl->Picture()->Graphic();
    if (graphic == nullptr || graphic->Empty()) return {};
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return ToQImage(*bitmap);
    // An icon or a metafile: as it draws.
    TBitmap drawn;
    drawn.SetSize(graphic->Width(), graphic->Height());
    drawn.Canvas()->Draw(0, 0, graphic);
    return ToQImage(drawn);
}

void QuenlixWidget::setImage(const QImage& Image) {
    const std::unique_ptr<TBitmap> bitmap = FromQImage(Image);
    Run([&] { FControl->Picture()->SetGraphic(Image.isNull() ? nullptr : bitmap.get()); });
}

bool QuenlixWidget::loadFile(const QString& Path) {
    const int before = FPictureEvents;
    try {
        // A file that cannot be opened is worded as loadFileAsync words it (the
        // framework's EFOpenError), and the control puts up no message box for it.
        TPictureLoadQueue::CheckReadable(Path);
        if (!FControl->LoadFromFile(Path.toStdString())) {
            // It could be opened a moment ago: the same words if it can no longer be.
            TPictureLoadQueue::CheckReadable(Path);
            throw EFOpenError("Cannot open file \"" + Path.toStdString() + "\"");
        }
    } catch (const std::exception& e) {
        emit loadFailed(QString::fromUtf8(e.what()));
        return false;
    }
    if (FPictureEvents == before) emit pictureChanged();
    return true;
}

void QuenlixWidget::loadFileAsync(const QString& Path) {
    // The worker prepares the smoothed drawing for the size the widget has now.
    const TPoint device = TQtControlHost::DeviceSize(size(), devicePixelRatioF());
    FLoader->Request(Path, LayoutOf(*FControl, device.X, device.Y));
}

bool QuenlixWidget::loading() const { return FLoader->Busy(); }


// ---------------------------------------------------------------- operations

template <typename Operation>
void QuenlixWidget::Run(Operation&& Op) {
    const int before = FPictureEvents;
    try {
        Op();
    } catch (const std::exception& e) {
        // A Qt slot lets nothing escape: the control left the picture as it was.
        qWarning("QuenlixWidget: %s", e.what());
        return;
    }
    if (FPictureEvents == before) emit pictureChanged();
}

void QuenlixWidget::adjust(int Saturation, int Contrast, int Brightness) {
    Run([&] { FControl->AdjustImage(Saturation, Contrast, Brightness); });
}
void QuenlixWidget::setBrightness(int Value) { Run([&] { FControl->Brightness(Value); }); }
void QuenlixWidget::setSaturation(int Value) { Run([&] { FControl->Saturation(Value); }); }
void QuenlixWidget::setContrast(int Value) { Run([&] { FControl->AdjustImage(0, Value, 0); }); }
void QuenlixWidget::toGray() { Run([&] { FControl->ToGray(); }); }
void QuenlixWidget::invert() { Run([&] { FControl->Invert(); }); }
void QuenlixWidget::flipHorizontal() { Run([&] { FControl->FlipHorizontal(); }); }
void QuenlixWidget::flipVertical() { Run([&] { FControl->FlipVertical(); }); }
void QuenlixWidget::rotateClockwise() { Run([&] { FControl->RotateClockwise(); }); }
void QuenlixWidget::rotateCounterClockwise() { Run([&] { FControl->RotateCounterClockwise(); }); }

// ---------------------------------------------------------------- painting

void QuenlixWidget::ApplyBackground() {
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
    try {
        FHost->Draw(painter, size(), devicePixelRatioF());
    } catch (const std::exception& e) {
        qWarning("QuenlixWidget: %s", e.what());
    }
}

}  // namespace quenlix
