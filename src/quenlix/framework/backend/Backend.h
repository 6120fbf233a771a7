#pragma once
// The one interface through which the framework asks the platform for native
// windows and widgets, dialogs, the cursor, system colours, text rendering and
// the event loop. Several backends can implement it; until one is installed the
// headless backend answers (HeadlessBackend.h), so there is always one.
//
// Every call tolerates a control whose native widget does not exist yet: the
// backend creates widgets when a form is first shown and keeps them in step
// through ControlChanged afterwards.
#include <cstdint>
#include <functional>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/backend/DialogTypes.h"
#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

class ITextRenderer;
class TOpenDialog;
class TSaveDialog;
class TWinControl;
enum TCursor : int;

// What changed on a windowed control that has a native widget.
enum TNativeChange {
    ncBounds,        // Left, Top, Width, Height (a form: its position and client size)
    ncVisible,       // shown or hidden
    ncEnabled,
    ncCaption,       // a form's title, a button's text
    ncScrollParams,  // a scroll bar's Min, Max, Position, SmallChange, LargeChange, Kind
    ncMenu,          // a form's main menu or any of its items
    ncIcon,          // a form's or the application's icon
    ncFocus,         // the control asks for the keyboard focus
};

// How soon a painted region must reach the screen.
enum TPresentMode {
    pmLater,  // at the next turn of the event loop (drawing outside a paint)
    pmNow,    // before the call returns (Repaint inside a long loop)
};

// A one-shot timer started by TBackend::StartTimer; never 0.
using TTimerId = uint64_t;

/// What the framework asks of a windowing system: native widgets, painting, dialogs, cursor, colours, text and the event loop.
class QUENLIX_EXPORT TBackend {
public:
    /// Destroys the backend.
    virtual ~TBackend() = default;

    /// Native widgets. CreateHandle makes the widget of Control and of every
    /// windowed control inside it that has none yet (a form: a top-level window);
    /// DestroyHandle drops them again and clears the controls' handles.
    virtual void CreateHandle(TWinControl* Control) = 0;
    /// Drops the native widgets of Control and its windowed children and clears their handles.
    virtual void DestroyHandle(TWinControl* Control) = 0;
    /// Carries a change of Control's state (What) over to its native widget.
    virtual void ControlChanged(TWinControl* Control, TNativeChange What) = 0;
    /// Region (control coordinates) of the control's surface has been painted.
    virtual void Present(TWinControl* Control, const TRect& Region, TPresentMode Mode) = 0;
    /// Something inside the control was invalidated: ask for a paint soon.
    virtual void PaintRequested(TWinControl* Control) = 0;

    /// Modal dialogs.
    /// A message box with the caption MessageDlgCaption(Type); returns the button chosen (mrOk...).
    virtual int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) = 0;
    /// Runs the open dialog with the dialog's settings; on success stores the
    /// chosen file in the dialog (SetFileName, SetFilterIndex) and returns true.
    virtual bool ExecuteOpenDialog(TOpenDialog& Dialog) = 0;
    /// Runs the save dialog the same way; the dialog itself adds the default
    /// extension and asks before an existing file is replaced.
    virtual bool ExecuteSaveDialog(TSaveDialog& Dialog) = 0;

    /// The mouse cursor for the whole application (Screen->Cursor).
    virtual void SetCursor(TCursor Cursor) = 0;
    /// The system colour table the framework resolves clBtnFace and friends with.
    virtual TSystemColorTable SystemColors() = 0;
    /// Draws and measures text on surfaces and bitmaps; nullptr keeps the built-in measure.
    virtual ITextRenderer* TextRenderer() = 0;
    /// The application's title, for its windows and task bar entry.
    virtual void SetApplicationTitle(const std::string& Title) = 0;

    /// The event loop: Run dispatches events until Quit; ProcessMessages handles
    /// what is pending and returns. (The application does not call Run once it
    /// has been told to terminate.)
    virtual void Run() = 0;
    /// Makes Run return.
    virtual void Quit() = 0;
    /// Handles the events that are pending and returns.
    virtual void ProcessMessages() = 0;

    /// One-shot timers, on the event-loop thread: OnTimeout runs once, from the
    /// event loop, Milliseconds (0 or more) from now, unless StopTimer comes
    /// first. Returns the timer's id for StopTimer.
    virtual TTimerId StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) = 0;
    /// Cancels a timer StartTimer gave out. Stopping a timer that has fired, or
    /// an unknown one, does nothing.
    virtual void StopTimer(TTimerId Timer) = 0;

    /// A new timer id, unique across backends and any other source of timers
    /// (a control host on another event loop), so a control that outlives one
    /// never stops another's timer.
    static TTimerId NewTimerId();
};

/// Installs the backend (nullptr: the headless one again) together with its
/// system colours and text renderer; returns the previous one. The caller keeps
/// ownership.
QUENLIX_EXPORT TBackend* SetBackend(TBackend* Backend);
/// The installed backend.
QUENLIX_EXPORT TBackend& Backend();

}  // namespace quenlix
