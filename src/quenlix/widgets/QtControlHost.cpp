#include "quenlix/widgets/QtControlHost.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

TQtControlHost::TQtControlHost(std::function<void()> Update) : TWinControl(nullptr), FUpdate(std::move(Update)) {
    SetBounds(0, 0, 0, 0);
}

TQtControlHost::~TQtControlHost() {
    FUpdate = nullptr;
    // The control stops its timers through the host: it goes while the host is whole.
    DestroyComponents();
}

TPoint TQtControlHost::DeviceSize(const QSize& LogicalSize, qreal DevicePixelRatio) {
    return {static_cast<int32_t>(std::lround(LogicalSize.width() * DevicePixelRatio)),
            static_cast<int32_t>(std::lround(LogicalSize.height() * DevicePixelRatio))};
}

void TQtControlHost::Resize(TPoint Size) {
    if (Width() != Size.X || Height() != Size.Y) SetBounds(0, 0, Size.X, Size.Y);
    if (FClient != nullptr && (FClient->Left() != 0 || FClient->Top() != 0 || FClient->Width() != Size.X ||
                               FClient->Height() != Size.Y))
        FClient->SetBounds(0, 0, Size.X, Size.Y);
}

void TQtControlHost::Draw(QPainter& Painter, const QSize& LogicalSize, qreal DevicePixelRatio) {
    FDrawing = true;
    Resize(DeviceSize(LogicalSize, DevicePixelRatio));
    ProcessPaints();
    FDrawing = false;
    TBitmapImage* surface = Surface();
    if (surface == nullptr) return;
    // The surface rows are B, G, R, X: Format_RGB32 on this byte order, drawn without a copy.
    QImage image(surface->Bits(), surface->Width(), surface->Height(), surface->Stride(), QImage::Format_RGB32);
    image.setDevicePixelRatio(DevicePixelRatio);
    Painter.drawImage(QPointF(0, 0), image);
}

TTimerId TQtControlHost::StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) {
    const TTimerId id = TBackend::NewTimerId();
    auto* timer = new QTimer(&FTimerContext);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, run = std::move(OnTimeout)] {
        // Forgotten before the callback runs, which may start the next timer;
        // deleted later, as the callback still runs inside it.
        FTimers.erase(id);
        timer->deleteLater();
        run();
    });
    FTimers.emplace(id, timer);
    timer->start(std::max<int32_t>(0, Milliseconds));
    return id;
}

void TQtControlHost::StopTimer(TTimerId Timer) {
    const auto it = FTimers.find(Timer);
    if (it == FTimers.end()) return;
    delete it->second;
    FTimers.erase(it);
}

void TQtControlHost::Present(const TRect& /*Region*/) {
    // Painted outside Draw (an operation's Repaint): Qt copies it at its next paint.
    if (!FDrawing && FUpdate) FUpdate();
}

void TQtControlHost::PaintRequested() {
    if (!FDrawing && FUpdate) FUpdate();
}

}  // namespace quenlix
