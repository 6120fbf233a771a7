/*
 * Turns the handled keys into slider actions. triggerAction keeps the value within the range and
 * emits valueChanged if it moved, just as a mouse click on the bar would; the remaining keys go to
 * QScrollBar's own handler.
 */
#include "quenlix/framework/backend/qt/NativeScrollBar.h"

#include <QKeyEvent>

namespace quenlix {

void TNativeScrollBar::keyPressEvent(QKeyEvent* Event) {
    SliderAction action = SliderNoAction;
    switch (Event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: action = SliderSingleStepSub; break;
        case Qt::Key_Right:
        case Qt::Key_Down: action = SliderSingleStepAdd; break;
        case Qt::Key_PageUp: action = SliderPageStepSub; break;
        case Qt::Key_PageDown: action = SliderPageStepAdd; break;
        case Qt::Key_Home: action = SliderToMinimum; break;
        case Qt::Key_End: action = SliderToMaximum; break;
        default: QScrollBar::keyPressEvent(Event); return;
    }
    triggerAction(action);
    Event->accept();
}

}  // namespace quenlix
