/*
 * Connects a control's surface to a Qt widget: painting flows from the control to the screen,
 * mouse events from Qt to the control. Present records regions that are already drawn and
 * schedules their copy; paintEvent has the control draw what is still missing, then copies the
 * asked region. A depth counter shared by the surface widgets keeps a Present made during painting
 * from repainting synchronously. A press picks a target by hit test and captures it, so that moves
 * and the release reach the same control even outside its bounds.
 */
#include "quenlix/framework/backend/qt/SurfaceWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/backend/qt/QtConvert.h"

namespace quenlix {

// A count rather than a flag, so that the end of a nested paint does not look like the end of the
// outer one.
int TSurfaceWidget::PaintDepth = 0;

namespace {
// Qt's buttons() is the state after the event: a press includes its own button, a release no
// longer does.
TShiftState ShiftOf(const QMouseEvent* Event) {
    TShiftState shift = 0;
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (mods & Qt::ShiftModifier) shift |= ssShift;
    if (mods & Qt::AltModifier) shift |= ssAlt;
    if (mods & Qt::ControlModifier) shift |= ssCtrl;
    const Qt::MouseButtons buttons = Event->buttons();
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

// Returns false for other buttons and leaves Button unset, so callers must check the result before
// using it.
bool ButtonOf(const QMouseEvent* Event, TMouseButton& Button) {
    switch (Event->button()) {
        case Qt::LeftButton: Button = mbLeft; return true;
        case Qt::RightButton: Button = mbRight; return true;
        case Qt::MiddleButton: Button = mbMiddle; return true;
        default: return false;
    }
}

// Mouse positions reach a graphic control in its own coordinates.
QPoint LocalTo(const TControl* Target, const TWinControl* Surface, QPoint P) {
    if (Target == Surface) return P;
    return P - QPoint(Target->Left(), Target->Top());
}
}  // namespace

TSurfaceWidget::TSurfaceWidget(TWinControl* Control, QWidget* Parent) : QWidget(Parent), FControl(Control) {
    // Every pixel comes from the surface: no background fill by Qt.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, so MouseMove is not called for
    // plain hovering.
    setMouseTracking(false);
}

// The event handlers test FControl for null and return, which lets the widget outlive its control.
// The captured control is dropped along with it.
void TSurfaceWidget::Detach() {
    FControl = nullptr;
    FCaptured = nullptr;
}

void TSurfaceWidget::Present(const QRect& Region, TPresentMode Mode) {
    FPresented += Region;
    if (PaintDepth > 0) {
        // Inside a paint: what the running paint covers is copied by it anyway.
        const QRegion rest = QRegion(Region) - FPaintingNow;
        // If columns 0 to 99 are being painted and 50 to 149 are presented, only 100 to 149 need a
        // later update.
        if (!rest.isEmpty()) update(rest);
        return;
    }
    // repaint runs paintEvent before returning; update queues it, and Qt may merge several into
    // one.
    if (Mode == pmNow && isVisible()) repaint(Region);
    else update(Region);
}

void TSurfaceWidget::paintEvent(QPaintEvent* Event) {
    if (FControl == nullptr) return;
    const QRegion asked = Event->region();
    // Depth and region are set before any paint handler runs, because a Present made from one
    // reads both.
    ++PaintDepth;
    FPaintingNow = asked;
    CallGuarded([&] {
        // Pending invalidations first: they present themselves, so the rest of
        // the asked region is what Qt wants painted on its own account.
        FControl->ProcessPaints();
        // Computed after ProcessPaints, which can add to FPresented through Present; taken
        // earlier, it would paint those parts twice.
        const QRegion exposed = asked - FPresented;
        for (const QRect& r : exposed) FControl->PaintRegion(ToTRect(r));
    });
    // Removes only what this event copies. Presented parts outside it stay recorded for the paint
    // that will show them.
    FPresented -= asked;
    FPaintingNow = QRegion();
    --PaintDepth;

    TBitmapImage* surface = FControl->Surface();
    if (surface == nullptr) return;
    // The surface is 32-bit B, G, R, X rows: Format_RGB32 on this byte order,
    // shown without a copy.
    const QImage image(surface->Bits(), surface->Width(), surface->Height(), surface->Stride(),
                       QImage::Format_RGB32);
    QPainter painter(this);
    // Surface and widget coordinates coincide, so each rectangle is copied to its own position
    // without scaling.
    for (const QRect& r : asked) painter.drawImage(r.topLeft(), image, r);
}

// Walks backwards so that the last of several overlapping controls wins. Hidden and disabled ones
// are passed over, and the click falls to whatever lies beneath. FControl must not be null.
TControl* TSurfaceWidget::HitTest(int X, int Y) const {
    for (int i = FControl->ControlCount() - 1; i >= 0; --i) {
        TControl* c = FControl->Controls(i);
        if (c->IsGraphic() && c->Visible() && c->Enabled() && c->BoundsRect().Contains(X, Y)) return c;
    }
    return FControl;
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* Event) {
    TMouseButton button;
    if (FControl == nullptr || !ButtonOf(Event, button)) return;
    const QPoint p = Event->position().toPoint();
    TControl* target = HitTest(p.x(), p.y());
    // Set before the handler runs, so that mouse events handled within MouseDown already go to
    // this target.
    FCaptured = target;
    const QPoint local = LocalTo(target, FControl, p);
    CallGuarded([&] { target->MouseDown(button, ShiftOf(Event), local.x(), local.y()); });
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton button;
    if (FControl == nullptr || !ButtonOf(Event, button)) return;
    const QPoint p = Event->position().toPoint();
    TControl* target = FCaptured != nullptr ? FCaptured : HitTest(p.x(), p.y());
    // Cleared before MouseUp, so that events handled inside it are hit tested afresh.
    FCaptured = nullptr;
    const QPoint local = LocalTo(target, FControl, p);
    CallGuarded([&] { target->MouseUp(button, ShiftOf(Event), local.x(), local.y()); });
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* Event) {
    if (FControl == nullptr) return;
    const QPoint p = Event->position().toPoint();
    TControl* target = FCaptured != nullptr ? FCaptured : HitTest(p.x(), p.y());
    const QPoint local = LocalTo(target, FControl, p);
    CallGuarded([&] { target->MouseMove(ShiftOf(Event), local.x(), local.y()); });
}

// Qt sends this in place of the second press, so the target gets its MouseDown here, ahead of
// DblClick. Capturing it sends the release that follows to the same control.
void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (FControl == nullptr || Event->button() != Qt::LeftButton) return;
    const QPoint p = Event->position().toPoint();
    TControl* target = HitTest(p.x(), p.y());
    FCaptured = target;
    const QPoint local = LocalTo(target, FControl, p);
    CallGuarded([&] {
        target->MouseDown(mbLeft, ShiftOf(Event) | ssLeft, local.x(), local.y());
        target->DblClick();
    });
}

}  // namespace quenlix
