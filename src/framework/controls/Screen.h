#pragma once
// The screen object: the process-wide cursor. The backend shows it.
#include <functional>

#include "QuenlixExport.h"
#include "framework/controls/Control.h"

namespace quenlix {

/// The screen object (the global Screen): the application-wide mouse cursor.
class QUENLIX_EXPORT TScreen {
public:
    /// The cursor shown over every window of the application.
    TCursor Cursor() const { return FCursor; }
    /// Sets the cursor and runs OnCursorChange.
    void SetCursor(TCursor Value);
    /// The backend listens here to show the cursor.
    std::function<void(TCursor)> OnCursorChange;

private:
    TCursor FCursor = crDefault;
};

extern QUENLIX_EXPORT TScreen* Screen;

/// Shows the hourglass for its lifetime and puts the previous cursor back however
/// the scope ends.
class QUENLIX_EXPORT TCursorGuard {
public:
    /// Shows Cursor, keeping the cursor shown before.
    explicit TCursorGuard(TCursor Cursor) : FSaved(Screen->Cursor()) { Screen->SetCursor(Cursor); }
    /// Puts the previous cursor back.
    ~TCursorGuard() { Screen->SetCursor(FSaved); }
    /// Not copyable.
    TCursorGuard(const TCursorGuard&) = delete;
    /// Not assignable.
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    TCursor FSaved;
};

}  // namespace quenlix
