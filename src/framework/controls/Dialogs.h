#pragma once
// Message boxes. An installed handler answers first (tests record the message);
// otherwise the backend shows a native box; without a backend (tests, the
// command-line tool) MessageDlg writes the message to standard error and
// answers with its first button.
#include <functional>
#include <string>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
using TMsgDlgButtons = unsigned;
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// The caption the framework gives a box of that type ("Warning" for mtWarning).
std::string MessageDlgCaption(TMsgDlgType Type);

int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx);

using TMessageDlgHandler =
    std::function<int(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx)>;
// Installs a handler (empty: the default); returns the previous one.
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler);
