#pragma once
// TBitBtn: a native push button with a glyph. A button of a predefined kind
// takes that kind's caption and glyph; the close kind (bkClose, "&Close")
// closes the form it stands on when clicked, then runs OnClick.
#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/WinControl.h"

namespace quenlix {

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

/// A push button (the backend's native one) with a predefined kind.
class QUENLIX_EXPORT TBitBtn : public TWinControl {
public:
    /// Makes a custom button owned by AOwner.
    explicit TBitBtn(TComponent* AOwner);

    /// The button's kind.
    TBitBtnKind Kind() const { return FKind; }
    /// A predefined kind sets its caption (bkClose: "&Close").
    void SetKind(TBitBtnKind Value);

    void Click() override;

private:
    TBitBtnKind FKind = bkCustom;
};

}  // namespace quenlix
