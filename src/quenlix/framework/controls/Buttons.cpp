/*
 * Gives a button its default size and tab stop, and ties its kind to a caption and to closing the
 * form.
 */
#include "quenlix/framework/controls/Buttons.h"

#include "quenlix/framework/controls/Form.h"

namespace quenlix {

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 75;
    FHeight = 25;
    SetTabStop(true);
}

void TBitBtn::SetKind(TBitBtnKind Value) {
    if (FKind == Value) return;
    FKind = Value;
    // Indexed by the kind, so the order must follow TBitBtnKind: bkClose is 6 and gives "&Close".
    static const char* const captions[] = {"",       "OK",     "Cancel", "&Help",   "&Yes", "&No",
                                           "&Close", "Abort",  "&Retry", "&Ignore", "&All"};
    if (Value != bkCustom) SetCaption(captions[Value]);
    NativeChanged(ncCaption);
}

void TBitBtn::Click() {
    if (FKind == bkClose)
        if (TCustomForm* form = GetParentForm(this)) form->Close();
    TWinControl::Click();
}

}  // namespace quenlix
