#pragma once
// TSurfaceWidget: shows a windowed control's surface (a form's client area, a
// panel) and hands the mouse to the graphic controls painted on it.
//
// The surface is the backing store: paintEvent copies it to the screen through a
// QImage that wraps its memory. Regions the framework has already painted and
// presented are only copied; any other region Qt asks for (the first showing,
// an uncovered area) is painted by the control first, running the paint
// handlers of the graphic controls in it.
#include <QRegion>
#include <QWidget>

#include "quenlix/framework/backend/Backend.h"

namespace quenlix {

class TControl;
class TWinControl;

class TSurfaceWidget : public QWidget {
public:
    TSurfaceWidget(TWinControl* Control, QWidget* Parent);

    TWinControl* Control() const { return FControl; }
    // The control is going: forget it (the widget is deleted later).
    void Detach();

    // Region of the surface is up to date: show it as soon as Mode says.
    void Present(const QRect& Region, TPresentMode Mode);

    // True while any surface widget runs its paintEvent: a synchronous repaint
    // from inside a paint would recurse, so it becomes an update.
    static bool Painting() { return PaintDepth > 0; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    // The topmost visible, enabled graphic control under (X, Y), else the control itself.
    TControl* HitTest(int X, int Y) const;

    TWinControl* FControl;
    QRegion FPresented;      // painted by the framework, waiting to be copied
    QRegion FPaintingNow;    // the region of the running paintEvent
    TControl* FCaptured = nullptr;  // receives the mouse from a press to its release
    static int PaintDepth;
};

}  // namespace quenlix
