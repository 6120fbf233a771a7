/*
 * Holds the one screen object; SetCursor stores a changed value first, then tells the backend and
 * the listener.
 */
#include "quenlix/framework/controls/Screen.h"

#include "quenlix/framework/backend/Backend.h"

namespace quenlix {

namespace {
TScreen TheScreen;
}

TScreen* Screen = &TheScreen;

void TScreen::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    Backend().SetCursor(Value);
    if (OnCursorChange) OnCursorChange(Value);
}

}  // namespace quenlix
