#pragma once
// TQtControlHost: the windowed parent a control needs, for a control shown by a
// Qt widget or Qt Quick item instead of a framework form.
//
// A graphic control paints on its parent's surface and tells the parent when it
// wants painting; a form's parent hands that to the installed backend. The host
// takes both itself, so it works with whatever backend is installed (the
// headless one in a plain Qt program, TQtBackend beside framework forms) and
// changes nothing application-wide:
//   - a paint request or a painted region calls the owner's update function;
//   - Draw paints what is pending at the owner's size in device pixels and
//     copies the surface to a QPainter;
//   - the control's one-shot timers (an animation's frames) are QTimers on
//     Qt's event loop, whatever the backend's timers are.
#include <QObject>
#include <functional>
#include <map>

#include "quenlix/framework/controls/WinControl.h"
#include <quenlix/QuenlixExport.h>

class QPainter;
class QSize;
class QTimer;

namespace quenlix {

class QUENLIX_EXPORT TQtControlHost : public TWinControl {
public:
    /// Update is called whenever something should be drawn again (it schedules
    /// a Qt paint, e.g. QWidget::update).
    explicit TQtControlHost(std::function<void()> Update);
    /// Frees the components it owns (the control, made with Create) first.
    ~TQtControlHost() override;

    /// Control fills the host; it is laid out at the host's size on each Draw.
    void SetClient(TControl* Control) { FClient = Control; }

    /// Sizes the surface to LogicalSize x DevicePixelRatio (rounded), paints
    /// every pending region and draws the surface at (0, 0) on Painter, one
    /// surface pixel per device pixel.
    void Draw(QPainter& Painter, const QSize& LogicalSize, qreal DevicePixelRatio);
    /// The surface size Draw uses for a logical size.
    static TPoint DeviceSize(const QSize& LogicalSize, qreal DevicePixelRatio);

    /// Runs OnTimeout once after Milliseconds on Qt's event loop, unless
    /// StopTimer comes first or the host is gone by then.
    TTimerId StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) override;
    void StopTimer(TTimerId Timer) override;

    void Present(const TRect& Region) override;
    void PaintRequested() override;

private:
    void Resize(TPoint Size);

    std::function<void()> FUpdate;
    TControl* FClient = nullptr;
    QObject FTimerContext;  // parent of the timers: they end with the host
    std::map<TTimerId, QTimer*> FTimers;
    bool FDrawing = false;
};

}  // namespace quenlix
