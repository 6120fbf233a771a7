#pragma once
// Message boxes. An installed handler answers first (tests record the message);
// otherwise the installed backend shows it (the headless one writes it to
// standard error and answers with its first button).
#include <functional>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/backend/DialogTypes.h"

namespace quenlix {

QUENLIX_EXPORT int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx);

using TMessageDlgHandler =
    std::function<int(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx)>;
/// Installs a handler (empty: the default); returns the previous one.
QUENLIX_EXPORT TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler);

}  // namespace quenlix
