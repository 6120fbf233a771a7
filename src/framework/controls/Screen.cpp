/*
 * Holds the TScreen behind Screen and reports cursor changes, skipping repeats.
 */
#include "Screen.h"

namespace {
TScreen TheScreen;
}

TScreen* Screen = &TheScreen;

void TScreen::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    if (OnCursorChange) OnCursorChange(Value);
}
