/*
 * Keeps the one current backend and, on a switch, installs its system colours and text renderer;
 * null resets the colours and clears the renderer.
 */
#include "Backend.h"

#include "../graphics/Canvas.h"

namespace {
TBackend* Current = nullptr;
}

TBackend* SetBackend(TBackend* Value) {
    TBackend* previous = Current;
    Current = Value;
    if (Value != nullptr) {
        SetSystemColors(Value->SystemColors());
        SetTextRenderer(Value->TextRenderer());
    } else {
        ResetSystemColors();
        SetTextRenderer(nullptr);
    }
    return previous;
}

TBackend* Backend() { return Current; }
