#pragma once
// TBitBtn: a native push button with a glyph. A button of a predefined kind
// takes that kind's caption and glyph; the close kind (bkClose, "&Close")
// closes the form it stands on when clicked, then runs OnClick.
#include "QuenlixExport.h"
#include "framework/controls/WinControl.h"

namespace quenlix {

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class QUENLIX_EXPORT TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* AOwner);

    TBitBtnKind Kind() const { return FKind; }
    // A predefined kind sets its caption (bkClose: "&Close").
    void SetKind(TBitBtnKind Value);

    void Click() override;

private:
    TBitBtnKind FKind = bkCustom;
};

}  // namespace quenlix
