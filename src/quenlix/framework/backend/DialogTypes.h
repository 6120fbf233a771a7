#pragma once
// The kinds, buttons and answers of message boxes: shared by the dialogs and
// every backend that shows them.
#include <string>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
using TMsgDlgButtons = unsigned;
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

/// The caption the framework gives a box of that type ("Warning" for mtWarning).
QUENLIX_EXPORT std::string MessageDlgCaption(TMsgDlgType Type);

}  // namespace quenlix
