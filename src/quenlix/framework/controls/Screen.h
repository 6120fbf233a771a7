#pragma once
// The screen object: the process-wide cursor. The backend shows it.
#include <functional>
#include <thread>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/Control.h"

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
    /// Whether the calling thread is the cursor's: the thread the program started
    /// on, which runs the event loop. The cursor is set and read only there.
    bool IsCursorThread() const { return std::this_thread::get_id() == FCursorThread; }

private:
    TCursor FCursor = crDefault;
    // The screen object is made while the program starts, on its first thread.
    std::thread::id FCursorThread = std::this_thread::get_id();
};

extern QUENLIX_EXPORT TScreen* Screen;

/// Shows the hourglass for its lifetime and puts the previous cursor back however
/// the scope ends. On any thread but the cursor's it does nothing: a picture
/// loaded on a worker thread leaves the cursor alone.
class QUENLIX_EXPORT TCursorGuard {
public:
    /// Shows Cursor, keeping the cursor shown before (on the cursor's thread only).
    explicit TCursorGuard(TCursor Cursor) : FActive(Screen->IsCursorThread()) {
        if (!FActive) return;
        FSaved = Screen->Cursor();
        Screen->SetCursor(Cursor);
    }
    /// Puts the previous cursor back.
    ~TCursorGuard() {
        if (FActive) Screen->SetCursor(FSaved);
    }
    /// Not copyable.
    TCursorGuard(const TCursorGuard&) = delete;
    /// Not assignable.
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    bool FActive;
    TCursor FSaved = crDefault;
};

}  // namespace quenlix
