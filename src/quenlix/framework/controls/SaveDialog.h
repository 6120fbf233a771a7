#pragma once
// TSaveDialog: the modal dialog that asks for a file name to save to. Its
// settings are the open dialog's; what differs is what happens after a name
// is chosen:
//  - a name typed without an extension gets the one of the selected filter
//    entry (its first pattern, "*.jpg" gives ".jpg"), or DefaultExt when that
//    entry matches any name;
//  - with ofOverwritePrompt, a name that exists already is confirmed in a
//    message box first; No brings the dialog back with that name proposed.
// Execute runs the answer hook when one is installed (tests answer without a
// person), else the backend's native dialog; headless without a hook it is
// cancelled.
#include <functional>
#include <optional>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/OpenDialog.h"

namespace quenlix {

/// The modal dialog that asks for a file name to save under; it adds the default extension and asks before replacing a file.
class QUENLIX_EXPORT TSaveDialog : public TOpenDialog {
public:
    /// Makes a dialog owned by AOwner.
    explicit TSaveDialog(TComponent* AOwner);

    /// True when a file name was chosen (FileName holds it, extension included).
    bool Execute() override;

    /// Name with the extension the dialog adds to a name that has none.
    std::string WithDefaultExtension(const std::string& Name) const;

    /// Answers every save dialog instead of the user: a file name, or
    /// std::nullopt to cancel. An empty hook restores the default. Returns the
    /// previous hook.
    using TAnswerHook = std::function<std::optional<std::string>(const TSaveDialog& Dialog)>;
    /// Installs Hook for every save dialog; returns the previous one.
    static TAnswerHook SetAnswerHook(TAnswerHook Hook);

private:
    // One round of the dialog itself: the chosen name, or std::nullopt.
    std::optional<std::string> AskForName();
};

}  // namespace quenlix
