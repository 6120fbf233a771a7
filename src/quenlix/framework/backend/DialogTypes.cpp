/*
 * Maps a message box type to its caption; mtCustom, like a value outside the enum, gives an empty
 * string.
 */
#include "quenlix/framework/backend/DialogTypes.h"

namespace quenlix {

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

}  // namespace quenlix
