/*
 * Answers message boxes without asking and keeps timers on a simulated clock. StartTimer stores a
 * due time counted from FNow; AdvanceTimers alone moves FNow and runs the callbacks, inside its
 * own call.
 */
#include "quenlix/framework/backend/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quenlix {

namespace {
// The bits are tested in a fixed order: mbOK | mbCancel gives mrOk, and no button at all gives
// mrNone.
int FirstButtonResult(TMsgDlgButtons Buttons) {
    if (Buttons & mbYes) return mrYes;
    if (Buttons & mbNo) return mrNo;
    if (Buttons & mbOK) return mrOk;
    if (Buttons & mbCancel) return mrCancel;
    if (Buttons & mbAbort) return mrAbort;
    if (Buttons & mbRetry) return mrRetry;
    if (Buttons & mbIgnore) return mrIgnore;
    return mrNone;
}
}  // namespace

int THeadlessBackend::MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    std::fprintf(stderr, "%s: %s\n", MessageDlgCaption(Type).c_str(), Msg.c_str());
    return FirstButtonResult(Buttons);
}

TTimerId THeadlessBackend::StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) {
    const TTimerId id = NewTimerId();
    FTimers.emplace(id, TPendingTimer{FNow + std::max(0, Milliseconds), std::move(OnTimeout)});
    return id;
}

void THeadlessBackend::StopTimer(TTimerId Timer) { FTimers.erase(Timer); }

int64_t THeadlessBackend::NextTimerDue() const {
    int64_t due = -1;
    for (const auto& [id, timer] : FTimers)
        if (due < 0 || timer.Due < due) due = timer.Due;
    return due < 0 ? -1 : due - FNow;
}

void THeadlessBackend::AdvanceTimers(int64_t Milliseconds) {
    const int64_t target = FNow + std::max<int64_t>(0, Milliseconds);
    for (;;) {
        // The earliest due; of equal ones, the first started (ids grow).
        auto next = FTimers.end();
        for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
            if (it->second.Due <= target && (next == FTimers.end() || it->second.Due < next->second.Due)) next = it;
        if (next == FTimers.end()) break;
        // The clock shows the timer's own due time while it runs, so a 10 ms timer that restarts
        // itself fires at 10, 20 and 30 within an advance of 30.
        FNow = next->second.Due;
        // Taken out and erased first, so that the callback may start or stop timers; the search
        // then begins anew.
        std::function<void()> run = std::move(next->second.OnTimeout);
        FTimers.erase(next);
        run();
    }
    FNow = target;
}

}  // namespace quenlix
