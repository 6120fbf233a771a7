/*
 * Routes each message box to one process-wide handler slot or, while that is empty, to the
 * backend, which is not given HelpCtx.
 */
#include "quenlix/framework/controls/Dialogs.h"

#include "quenlix/framework/backend/Backend.h"

namespace quenlix {

namespace {
TMessageDlgHandler& Handler() {
    static TMessageDlgHandler handler;
    return handler;
}
}  // namespace

int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx) {
    if (Handler()) return Handler()(Msg, Type, Buttons, HelpCtx);
    return Backend().MessageDlg(Msg, Type, Buttons);
}

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler_) {
    // A moved-from std::function has an unspecified value, so the slot is assigned straight
    // afterwards.
    TMessageDlgHandler previous = std::move(Handler());
    Handler() = std::move(Handler_);
    return previous;
}

}  // namespace quenlix
