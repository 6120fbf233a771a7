/*
 * Answers message boxes without a window, printing them to standard error and returning a button's
 * result.
 */
#include "framework/backend/HeadlessBackend.h"

#include <cstdio>

namespace quenlix {

namespace {
// The order of the tests decides: mbOK with mbCancel gives mrOk, and none of these buttons gives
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

}  // namespace quenlix
