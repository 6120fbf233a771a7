#include "quenlix/widgets/ZoomPan.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "quenlix/control/Quenlix.h"
#include "quenlix/widgets/QtControlHost.h"

namespace quenlix {

namespace {

constexpr qreal WheelNotch = 120;      // angleDelta of one wheel notch (eighths of a degree)
constexpr qreal ArrowShare = 0.1;      // an arrow key pans by this share of the view
constexpr qint64 FlickWindowMs = 80;   // a flick's speed is measured over the last moves within this
constexpr qint64 FlickStillMs = 60;    // a release this long after the last move is no flick
constexpr qreal FlickMinSpeed = 0.3;   // logical pixels per millisecond to start a flick
constexpr qreal FlickStopSpeed = 0.02; // ... and below which it stops
constexpr qreal FlickDecayMs = 325;    // the speed falls by e in this time
constexpr int FlickTickMs = 16;

TPointF ToPoint(const QPointF& P) { return {P.x(), P.y()}; }
QPointF ToQPoint(const TPointF& P) { return {P.X, P.Y}; }

qreal Clamped(qreal Zoom) { return std::clamp<qreal>(Zoom, TQuenlix::MinZoom, TQuenlix::MaxZoom); }

// The next level 2^(k/2) above (Direction 1) or below (-1) Zoom.
qreal NextLevel(qreal Zoom, int Direction) {
    const qreal k = 2 * std::log2(Zoom);
    const qreal next = Direction > 0 ? std::floor(k + 1e-6) + 1 : std::ceil(k - 1e-6) - 1;
    return Clamped(std::exp2(next / 2));
}

}  // namespace

TZoomPan::TZoomPan(TQuenlix& Control, std::function<qreal()> Ratio, std::function<QSize()> Size)
    : FControl(Control), FRatio(std::move(Ratio)), FSize(std::move(Size)), FPrevious(Control.OnViewChange) {
    FLastZoom = Zoom();
    FLastCenter = ViewCenter();
    FLastShown = ShownZoom();
    FControl.OnViewChange = [this](TObject* Sender) {
        if (FPrevious) FPrevious(Sender);
        ViewChanged();
    };
    FAnimation = new QVariantAnimation(this);
    FAnimation->setDuration(AnimationMs);
    FAnimation->setStartValue(0.0);
    FAnimation->setEndValue(1.0);
    FAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(FAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& V) { Animate(V.toReal()); });
    FFlick = new QTimer(this);
    FFlick->setInterval(FlickTickMs);
    connect(FFlick, &QTimer::timeout, this, &TZoomPan::FlickStep);
    FClock.start();
}

TZoomPan::~TZoomPan() {
    FAnimation->stop();
    FControl.OnViewChange = FPrevious;
}

QPointF TZoomPan::Device(const QPointF& Logical) const { return Logical * FRatio(); }

QPointF TZoomPan::Middle() const { return {FControl.Width() / 2.0, FControl.Height() / 2.0}; }

void TZoomPan::ViewChanged() {
    if (FProbing) return;
    const qreal zoom = Zoom();
    const QPointF center = ViewCenter();
    if (zoom != FLastZoom) {
        FLastZoom = zoom;
        emit zoomChanged(zoom);
    }
    if (center != FLastCenter) {
        FLastCenter = center;
        emit viewCenterChanged(center);
    }
    CheckShown();
}

void TZoomPan::CheckShown() {
    const qreal shown = ShownZoom();
    if (shown == FLastShown) return;
    FLastShown = shown;
    emit shownZoomChanged(shown);
}

// ---------------------------------------------------------------- values

qreal TZoomPan::Zoom() const { return FControl.Zoom(); }
QPointF TZoomPan::ViewCenter() const { return ToQPoint(FControl.ViewCenter()); }
qreal TZoomPan::ShownZoom() const { return FControl.ShownZoom(); }

void TZoomPan::SetZoom(qreal Value) {
    Resize();
    if (!(Value >= 0)) return;  // negative or not a number
    Stop();
    FControl.SetZoom(Value == 0 ? 0 : Clamped(Value));
}

void TZoomPan::SetViewCenter(const QPointF& Value) {
    if (std::isnan(Value.x()) || std::isnan(Value.y())) return;  // the control would raise
    Resize();
    Stop();
    FControl.SetViewCenter(ToPoint(Value));
}

bool TZoomPan::SetInteractive(bool Value) {
    if (Value == FInteractive) return false;
    FInteractive = Value;
    if (!Value) {
        FDragging = FPinching = false;
        FFlick->stop();
    }
    return true;
}

bool TZoomPan::SetAnimated(bool Value) {
    if (Value == FAnimated) return false;
    FAnimated = Value;
    return true;
}

bool TZoomPan::Moving() const { return FAnimation->state() == QAbstractAnimation::Running || FFlick->isActive(); }

void TZoomPan::Stop() {
    FAnimation->stop();
    FFlick->stop();
}

void TZoomPan::Resize() {
    const TPoint device = TQtControlHost::DeviceSize(FSize(), FRatio());
    if (FControl.Width() != device.X || FControl.Height() != device.Y)
        FControl.SetBounds(FControl.Left(), FControl.Top(), device.X, device.Y);
    CheckShown();
}

// ---------------------------------------------------------------- steps

// Where the next step starts: the target of the one running, else the zoom shown.
qreal TZoomPan::BaseZoom() const {
    if (FAnimation->state() == QAbstractAnimation::Running && !FToFit) return FTo;
    return ShownZoom();
}

void TZoomPan::ZoomIn() { Step(1); }
void TZoomPan::ZoomOut() { Step(-1); }

void TZoomPan::Step(int Direction) {
    Resize();
    const qreal base = BaseZoom();
    if (base <= 0) return;  // no picture
    StepTo(NextLevel(base, Direction), std::nullopt, FAnimated);
}

void TZoomPan::ZoomAt(qreal Factor, const QPointF& Point) {
    Resize();
    if (std::isnan(Point.x()) || std::isnan(Point.y())) return;
    if (!(Factor > 0)) {
        if (Factor == 0) Fit(FAnimated);
        return;
    }
    StepTo(Clamped(Factor), Device(Point), FAnimated);
}

void TZoomPan::ZoomToFit() { Fit(FAnimated); }

void TZoomPan::StepTo(qreal Target, std::optional<QPointF> DeviceAnchor, bool Animate) {
    FFlick->stop();
    FAnimation->stop();
    // About the middle of a zoomed view, the view centre stays exactly where it is.
    FAboutCenter = !DeviceAnchor.has_value() && Zoom() != 0;
    FAnchor = DeviceAnchor.value_or(Middle());
    const qreal from = ShownZoom();
    if (!Animate || from <= 0 || from == Target) {
        ZoomTo(Target);
        return;
    }
    FToFit = false;
    FFrom = from;
    FTo = Target;
    FAnimation->start();
}

void TZoomPan::ZoomTo(qreal Zoom) {
    if (FAboutCenter) FControl.SetZoom(Zoom);
    else FControl.ZoomAt(Zoom, ToPoint(FAnchor));
}

void TZoomPan::Fit(bool Animate) {
    Resize();
    Stop();
    if (Zoom() == 0) return;
    const qreal from = ShownZoom();
    if (!Animate || from <= 0) {
        FControl.SetZoom(0);
        return;
    }
    // The fitted layout's zoom and the picture point at the view's middle,
    // read from the control and put back without a signal.
    const qreal zoom = Zoom();
    const TPointF center = FControl.ViewCenter();
    FProbing = true;
    FControl.SetZoom(0);
    FTo = ShownZoom();
    FCenterTo = ToQPoint(FControl.PicturePointAt(ToPoint(Middle())));
    FControl.SetZoom(zoom);
    FControl.SetViewCenter(center);
    FProbing = false;
    if (FTo <= 0) {
        FControl.SetZoom(0);
        return;
    }
    FToFit = true;
    FFrom = from;
    FCenterFrom = ToQPoint(center);
    FAnimation->start();
}

void TZoomPan::Animate(qreal Progress) {
    const bool last = Progress >= 1;
    const qreal zoom = last ? FTo : FFrom * std::pow(FTo / FFrom, Progress);
    if (!FToFit) {
        ZoomTo(zoom);
        return;
    }
    if (last) {
        FControl.SetZoom(0);
        return;
    }
    FControl.SetZoom(zoom);
    FControl.SetViewCenter(ToPoint(FCenterFrom + (FCenterTo - FCenterFrom) * Progress));
}

// ---------------------------------------------------------------- panning

// At zoom 0 a picture larger than the view gets the zoom it is shown at, kept
// still about DeviceAnchor, so it can be panned; one that fits is left as it is.
void TZoomPan::MakePannable(const QPointF& DeviceAnchor) {
    if (Zoom() != 0) return;
    const qreal shown = ShownZoom();
    if (shown <= 0) return;
    const int inner = FControl.Border() ? 2 : 0;
    const TPicture* picture = FControl.Picture();
    if (std::llround(picture->Width() * shown) <= FControl.Width() - inner &&
        std::llround(picture->Height() * shown) <= FControl.Height() - inner)
        return;
    FControl.ZoomAt(shown, ToPoint(DeviceAnchor));
}

// Moves the picture by DeviceDelta (device pixels); false when the edges stopped it.
bool TZoomPan::PanBy(const QPointF& DeviceDelta) {
    MakePannable(Middle());
    const qreal zoom = Zoom();
    if (zoom <= 0) return false;
    const TPointF before = FControl.ViewCenter();
    FControl.SetViewCenter({before.X - DeviceDelta.x() / zoom, before.Y - DeviceDelta.y() / zoom});
    return FControl.ViewCenter() != before;
}

void TZoomPan::BeginDrag(const QPointF& Point, qint64 Ms) {
    Stop();
    FDragging = true;
    FLast = Point;
    FSamples.assign(1, {Point, Ms});
}

void TZoomPan::DragTo(const QPointF& Point, qint64 Ms) {
    if (!FDragging) return;
    const QPointF delta = Point - FLast;
    FLast = Point;
    const qint64 now = Ms;
    FSamples.push_back({Point, now});
    FSamples.erase(FSamples.begin(), std::find_if(FSamples.begin(), FSamples.end(),
                                                  [&](const TSample& s) { return now - s.Ms <= FlickWindowMs; }));
    if (!delta.isNull()) PanBy(Device(delta));
}

void TZoomPan::EndDrag(const QPointF& Point, qint64 Ms) {
    if (!FDragging) return;
    // The release's own point joins the samples only when it moved: its time is not a move's.
    const bool moved = Point != FLast;
    if (moved) DragTo(Point, Ms);
    FDragging = false;
    if (!FFlicks || FSamples.size() < 2) return;
    const TSample& first = FSamples.front();
    const TSample& last = FSamples.back();
    if (Ms - last.Ms > FlickStillMs || last.Ms <= first.Ms) return;
    const QPointF velocity = (last.Point - first.Point) / qreal(last.Ms - first.Ms);
    if (std::hypot(velocity.x(), velocity.y()) < FlickMinSpeed) return;
    FVelocity = velocity;
    FFlickMs = FClock.elapsed();
    FFlick->start();
}

void TZoomPan::FlickStep() {
    const qint64 now = FClock.elapsed();
    const qreal dt = qreal(now - FFlickMs);
    FFlickMs = now;
    const bool moved = PanBy(Device(FVelocity * dt));
    FVelocity *= std::exp(-dt / FlickDecayMs);
    if (!moved || std::hypot(FVelocity.x(), FVelocity.y()) < FlickStopSpeed) FFlick->stop();
}

// ---------------------------------------------------------------- input

bool TZoomPan::Wheel(const QWheelEvent& Event) {
    Resize();
    if (!FInteractive) return false;
    const qreal delta = Event.angleDelta().y();
    if (delta == 0) return false;
    const qreal base = BaseZoom();
    if (base <= 0) return false;
    const qreal target = Clamped(base * std::pow(std::sqrt(2.0), delta / WheelNotch));
    // A touchpad's scrolling comes in many small events already: followed at once.
    StepTo(target, Device(Event.position()), FAnimated && Event.pixelDelta().isNull());
    return true;
}

bool TZoomPan::Press(const QMouseEvent& Event) {
    Resize();
    if (!FInteractive || Event.button() != Qt::LeftButton) return false;
    BeginDrag(Event.position(), Event.timestamp());
    return true;
}

bool TZoomPan::Move(const QMouseEvent& Event) {
    if (!FInteractive || !FDragging) return false;
    DragTo(Event.position(), Event.timestamp());
    return true;
}

bool TZoomPan::Release(const QMouseEvent& Event) {
    if (!FInteractive || Event.button() != Qt::LeftButton || !FDragging) return false;
    EndDrag(Event.position(), Event.timestamp());
    return true;
}

bool TZoomPan::DoubleClick(const QMouseEvent& Event) {
    Resize();
    if (!FInteractive || Event.button() != Qt::LeftButton) return false;
    FDragging = false;
    if (Zoom() == 0) StepTo(1, Device(Event.position()), FAnimated);
    else Fit(FAnimated);
    return true;
}

bool TZoomPan::Key(const QKeyEvent& Event) {
    Resize();
    // Shift makes + on many keyboards; Ctrl, Alt and Meta combinations are left to shortcuts and focus moves.
    if (!FInteractive || (Event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0) return false;
    const QPointF view(FControl.Width() * ArrowShare, FControl.Height() * ArrowShare);
    switch (Event.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: ZoomIn(); return true;
        case Qt::Key_Minus: ZoomOut(); return true;
        case Qt::Key_0: ZoomToFit(); return true;
        case Qt::Key_1: StepTo(1, std::nullopt, FAnimated); return true;
        // The picture moves the other way: the arrow shows more of that side.
        case Qt::Key_Left: Stop(); PanBy({view.x(), 0}); return true;
        case Qt::Key_Right: Stop(); PanBy({-view.x(), 0}); return true;
        case Qt::Key_Up: Stop(); PanBy({0, view.y()}); return true;
        case Qt::Key_Down: Stop(); PanBy({0, -view.y()}); return true;
        default: return false;
    }
}

bool TZoomPan::Touch(const QTouchEvent& Event) {
    Resize();
    if (!FInteractive) return false;
    std::vector<QPointF> down;
    for (const QEventPoint& p : Event.points())
        if (p.state() != QEventPoint::Released) down.push_back(p.position());
    if (down.size() >= 2) {
        const QPointF center = (down[0] + down[1]) / 2;
        const qreal distance = std::hypot(down[1].x() - down[0].x(), down[1].y() - down[0].y());
        if (!FPinching) {
            Stop();
            FDragging = false;
            FPinching = distance > 0;
            FPinchDistance = distance;
            FPinchZoom = ShownZoom();
            FPinchCenter = center;
            return true;
        }
        if (FPinchZoom > 0) FControl.ZoomAt(Clamped(FPinchZoom * distance / FPinchDistance), ToPoint(Device(center)));
        PanBy(Device(center - FPinchCenter));
        FPinchCenter = center;
        return true;
    }
    if (FPinching) {
        // A finger lifted: the other one, if any, drags from where it is, with no flick at its end.
        FPinching = false;
        if (down.size() == 1) BeginDrag(down[0], Event.timestamp());
        return true;
    }
    if (down.size() == 1) {
        if (!FDragging) BeginDrag(down[0], Event.timestamp());
        else DragTo(down[0], Event.timestamp());
        return true;
    }
    // The last finger lifted.
    for (const QEventPoint& p : Event.points())
        if (p.state() == QEventPoint::Released) EndDrag(p.position(), Event.timestamp());
    return true;
}

bool TZoomPan::NativeGesture(const QNativeGestureEvent& Event) {
    Resize();
    if (!FInteractive || Event.gestureType() != Qt::ZoomNativeGesture) return false;
    const qreal shown = ShownZoom();
    if (shown <= 0) return false;
    Stop();
    FControl.ZoomAt(Clamped(shown * (1 + Event.value())), ToPoint(Device(Event.position())));
    return true;
}

}  // namespace quenlix
