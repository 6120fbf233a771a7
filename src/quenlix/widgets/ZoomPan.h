#pragma once
// TZoomPan: zoom and pan of the control a Qt view shows, shared by
// QuenlixWidget and QuenlixImage, which hand it their input events.
//
// It keeps nothing the control does not: zoom and viewCenter are the control's
// Zoom and ViewCenter, and its signals follow the control's OnViewChange, so a
// change by clamping (a new picture, a resize) is signalled too. What it adds:
//   - steps: zoomIn and zoomOut go to the next of the levels 2^(k/2) (1/64,
//     ..., 0.5, 0.707, 1, 1.414, 2, ..., 64) above or below the zoom shown,
//     about the view's middle; zoomToFit goes back to zoom 0; a step animates
//     over AnimationMs (zoom geometric, the anchor point kept still) unless
//     animation is off, and a step while one runs starts from its target;
//   - input in the view's logical coordinates, converted to the control's
//     device pixels (logical x the device pixel ratio): the wheel (120 eighths
//     of a degree = one step of the square root of 2, fractions in proportion,
//     about the cursor), a left-button drag (pans by the drag), a flick (a
//     fast release keeps panning, slowing down; when switched on), a double
//     click (zoom 0 goes to 1 about the point, any other zoom back to 0), the
//     keys + and =, -, 0 (fit), 1 (100 %) and the arrows (a tenth of the view;
//     without Ctrl, Alt or Meta, which are left to shortcuts),
//     a two-finger pinch (zooms about its centre, pans as the centre moves) and
//     a touchpad's zoom gesture.
// A drag or an arrow at zoom 0 on a picture larger than the view first fixes
// the zoom shown (nothing moves), so it pans; a picture that fits stays put.
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

#include "quenlix/framework/classes/Events.h"
#include <quenlix/QuenlixExport.h>

class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QTimer;
class QTouchEvent;
class QVariantAnimation;
class QWheelEvent;

namespace quenlix {

class TQuenlix;

class QUENLIX_EXPORT TZoomPan : public QObject {
    Q_OBJECT
public:
    /// How long a zoom step animates.
    static constexpr int AnimationMs = 150;

    /// Ratio gives the view's device pixel ratio now, Size its logical size.
    /// Chains itself after the control's OnViewChange (and puts it back when it goes).
    TZoomPan(TQuenlix& Control, std::function<qreal()> Ratio, std::function<QSize()> Size);
    ~TZoomPan() override;

    /// The control's Zoom (0: laid out by its scale style).
    qreal Zoom() const;
    /// Sets the zoom at once (stops a step or a flick); a negative or not-a-number value is ignored.
    void SetZoom(qreal Value);
    /// The control's ViewCenter, in picture pixels.
    QPointF ViewCenter() const;
    /// Sets the view centre at once (stops a step or a flick); the control clamps it. Not a number is ignored.
    void SetViewCenter(const QPointF& Value);
    /// The scale the picture is shown at now (the control's ShownZoom).
    qreal ShownZoom() const;

    /// Whether the input below is used.
    bool Interactive() const { return FInteractive; }
    /// Sets Interactive; false ends a drag, a pinch or a flick. Returns whether it changed.
    bool SetInteractive(bool Value);
    /// Whether steps animate.
    bool Animated() const { return FAnimated; }
    /// Sets Animated; returns whether it changed.
    bool SetAnimated(bool Value);
    /// Whether a fast release of a drag keeps panning (the QML item's flick). Default false.
    void SetFlicks(bool Value) { FFlicks = Value; }
    /// Whether a step animates or a flick runs now.
    bool Moving() const;

    /// One step in; one step out; back to zoom 0; all about the view's middle.
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    /// A step to zoom Factor (clamped into the control's range; 0 fits, a
    /// negative one or a point that is not a number is ignored) keeping the
    /// picture point under Point (logical coordinates) where it is.
    void ZoomAt(qreal Factor, const QPointF& Point);

    /// Sizes the control to the view's size in device pixels now (the host
    /// would only at its next paint), so the clamping uses the size the view
    /// has; every setter, step and input does it first too (a view resized
    /// before it is shown gets no resize event until then).
    void Resize();
    /// Signals shownZoomChanged when the zoom shown moved (a resize or a
    /// layout property at zoom 0).
    void CheckShown();

    /// Input; each returns whether it used the event (the view accepts it then).
    bool Wheel(const QWheelEvent& Event);
    bool Press(const QMouseEvent& Event);
    bool Move(const QMouseEvent& Event);
    bool Release(const QMouseEvent& Event);
    bool DoubleClick(const QMouseEvent& Event);
    bool Key(const QKeyEvent& Event);
    bool Touch(const QTouchEvent& Event);
    bool NativeGesture(const QNativeGestureEvent& Event);

signals:
    /// Zoom changed to Value.
    void zoomChanged(qreal Value);
    /// ViewCenter changed to Value.
    void viewCenterChanged(const QPointF& Value);
    /// ShownZoom changed to Value.
    void shownZoomChanged(qreal Value);

private:
    struct TSample {
        QPointF Point;
        qint64 Ms;
    };
    QPointF Device(const QPointF& Logical) const;
    QPointF Middle() const;
    void ViewChanged();
    void Stop();
    void StepTo(qreal Target, std::optional<QPointF> DeviceAnchor, bool Animate);  // none: the middle
    void ZoomTo(qreal Zoom);
    void Step(int Direction);
    void Fit(bool Animate);
    void Animate(qreal Progress);
    qreal BaseZoom() const;
    void MakePannable(const QPointF& DeviceAnchor);
    bool PanBy(const QPointF& DeviceDelta);
    // Ms: the event's time stamp, which a flick's speed is measured by.
    void BeginDrag(const QPointF& Point, qint64 Ms);
    void DragTo(const QPointF& Point, qint64 Ms);
    void EndDrag(const QPointF& Point, qint64 Ms);
    void FlickStep();

    TQuenlix& FControl;
    std::function<qreal()> FRatio;
    std::function<QSize()> FSize;
    TNotifyEvent FPrevious;  // the control's OnViewChange before this
    bool FInteractive = true;
    bool FAnimated = true;
    bool FFlicks = false;
    bool FProbing = false;  // the fitted layout is being read: no signals
    qreal FLastZoom = 0;
    QPointF FLastCenter;
    qreal FLastShown = 0;

    // The step running: zoom From to To about Anchor (device pixels), or to the
    // fitted layout (Fit: zoom and centre interpolated, then zoom 0).
    QVariantAnimation* FAnimation;
    qreal FFrom = 0, FTo = 0;
    QPointF FAnchor, FCenterFrom, FCenterTo;
    bool FToFit = false;
    bool FAboutCenter = false;  // a step about the middle of a zoomed view: SetZoom keeps the centre

    // A drag (mouse or one finger), its recent points for a flick's velocity.
    bool FDragging = false;
    QPointF FLast;
    std::vector<TSample> FSamples;
    QElapsedTimer FClock;  // a flick's steps
    QTimer* FFlick;
    QPointF FVelocity;  // logical pixels per millisecond
    qint64 FFlickMs = 0;

    // A pinch: the fingers' distance and the zoom shown when it began, the last centre.
    bool FPinching = false;
    qreal FPinchDistance = 0, FPinchZoom = 0;
    QPointF FPinchCenter;
};

}  // namespace quenlix
