/*
 * Answers message boxes through one process-wide handler slot, falling back to the backend and
 * then to a fixed choice.
 */
#include "Dialogs.h"

#include <cstdio>

#include "../backend/Backend.h"

namespace {
// Created on first call, so a handler can be installed even during static initialization.
TMessageDlgHandler& Handler() {
    static TMessageDlgHandler handler;
    return handler;
}

// The order of the tests decides: mbOK with mbCancel gives mrOk, and no known button gives mrNone.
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

std::string MessageDlgCaption(TMsgDlgType Type) {
    switch (Type) {
        case mtWarning: return "Warning";
        case mtError: return "Error";
        case mtInformation: return "Information";
        case mtConfirmation: return "Confirm";
        case mtCustom: break;
    }
    return "";
}

int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx) {
    // HelpCtx reaches only the handler; the backend call leaves it out.
    if (Handler()) return Handler()(Msg, Type, Buttons, HelpCtx);
    if (Backend() != nullptr) return Backend()->MessageDlg(Msg, Type, Buttons);
    std::fprintf(stderr, "%s: %s\n", MessageDlgCaption(Type).c_str(), Msg.c_str());
    return FirstButtonResult(Buttons);
}

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler_) {
    TMessageDlgHandler previous = std::move(Handler());
    Handler() = std::move(Handler_);
    return previous;
}
