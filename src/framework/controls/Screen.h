#pragma once
// The screen object: the process-wide cursor. The backend shows it.
#include <functional>

#include "QuenlixExport.h"
#include "framework/controls/Control.h"

namespace quenlix {

class QUENLIX_EXPORT TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The backend listens here to show the cursor.
    std::function<void(TCursor)> OnCursorChange;

private:
    TCursor FCursor = crDefault;
};

extern QUENLIX_EXPORT TScreen* Screen;

// Shows the hourglass for its lifetime and puts the previous cursor back however
// the scope ends.
class QUENLIX_EXPORT TCursorGuard {
public:
    explicit TCursorGuard(TCursor Cursor) : FSaved(Screen->Cursor()) { Screen->SetCursor(Cursor); }
    ~TCursorGuard() { Screen->SetCursor(FSaved); }
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    TCursor FSaved;
};

}  // namespace quenlix
