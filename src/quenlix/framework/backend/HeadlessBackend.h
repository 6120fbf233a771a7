#pragma once
/// \file
/// THeadlessBackend: the backend of a program without windows.
//
// The backend of a program without windows (tests, the command-line tool), and
// the one installed until another replaces it: no native widgets, so painting
// stays on the controls' surfaces; message boxes go to standard error and are
// answered with their first button; the open and save dialogs are cancelled; the event
// loop returns at once. Its clock stands still: timers fire only when a test
// advances it (AdvanceTimers).
#include <cstdint>
#include <functional>
#include <map>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/backend/Backend.h"

namespace quenlix {

/// The backend of a program without windows, installed until another replaces
/// it: painting stays on the controls' surfaces, message boxes go to standard
/// error, dialogs are cancelled, the event loop returns at once, and the clock
/// stands still until AdvanceTimers moves it (for tests of animations).
class QUENLIX_EXPORT THeadlessBackend : public TBackend {
public:
    void CreateHandle(TWinControl*) override {}
    void DestroyHandle(TWinControl*) override {}
    void ControlChanged(TWinControl*, TNativeChange) override {}
    void Present(TWinControl*, const TRect&, TPresentMode) override {}
    void PaintRequested(TWinControl*) override {}

    int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
    bool ExecuteOpenDialog(TOpenDialog&) override { return false; }
    bool ExecuteSaveDialog(TSaveDialog&) override { return false; }

    void SetCursor(TCursor) override {}
    TSystemColorTable SystemColors() override { return ClassicSystemColors(); }
    ITextRenderer* TextRenderer() override { return nullptr; }
    void SetApplicationTitle(const std::string&) override {}

    void Run() override {}
    void Quit() override {}
    void ProcessMessages() override {}

    TTimerId StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) override;
    void StopTimer(TTimerId Timer) override;

    /// Moves the clock Milliseconds on, running every timer due by then in the
    /// order they fall due (those the callbacks start included).
    void AdvanceTimers(int64_t Milliseconds);
    /// The timers started and not yet fired or stopped.
    size_t PendingTimers() const { return FTimers.size(); }
    /// Milliseconds until the next timer falls due, or -1 without one.
    int64_t NextTimerDue() const;

private:
    struct TPendingTimer {
        int64_t Due;
        std::function<void()> OnTimeout;
    };
    int64_t FNow = 0;
    std::map<TTimerId, TPendingTimer> FTimers;
};

}  // namespace quenlix
