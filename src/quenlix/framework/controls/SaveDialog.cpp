/*
 * Asks for a name, completes its extension and confirms an overwrite, round after round, until a
 * name is accepted or the dialog is cancelled. Execute stores the completed name before the
 * overwrite check, so a refused name is the one proposed in the next round. One hook serves every
 * save dialog and takes precedence over the backend.
 */
#include "quenlix/framework/controls/SaveDialog.h"

#include <filesystem>

#include "quenlix/framework/backend/Backend.h"
#include "quenlix/framework/controls/Dialogs.h"

namespace quenlix {

namespace {
// The local static is built on first use, so a hook can be installed even during static
// initialisation.
TSaveDialog::TAnswerHook& AnswerHook() {
    static TSaveDialog::TAnswerHook hook;
    return hook;
}

// The extension a filter pattern names: "*.jpg" gives "jpg"; "*.*", "*" and
// patterns with wildcards after the dot name none.
std::string PatternExtension(const std::string& Pattern) {
    // The last dot counts: "*.tar.gz" gives "gz".
    const size_t dot = Pattern.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string ext = Pattern.substr(dot + 1);
    return ext.find_first_of("*?[") == std::string::npos ? ext : std::string();
}
}  // namespace

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

std::string TSaveDialog::WithDefaultExtension(const std::string& Name) const {
    // "photo." counts as having an extension and stays as it is, while ".profile" counts as having
    // none.
    if (Name.empty() || std::filesystem::path(Name).has_extension() || Name.back() == '/') return Name;
    std::string ext;
    const std::vector<TFilterEntry> entries = FilterEntries();
    const int index = FilterIndex();
    // FilterIndex accepts any int, so it is checked before use. With "JPEG files|*.jpg|Any
    // file|*.*", index 1 turns "a" into "a.jpg"; index 2 or 9 falls back to DefaultExtension.
    if (index >= 1 && index <= static_cast<int>(entries.size()) && !entries[index - 1].Patterns.empty())
        ext = PatternExtension(entries[index - 1].Patterns.front());
    if (ext.empty()) ext = DefaultExtension();
    return ext.empty() ? Name : Name + "." + ext;
}

std::optional<std::string> TSaveDialog::AskForName() {
    if (AnswerHook()) return AnswerHook()(*this);
    if (Backend().ExecuteSaveDialog(*this)) return FileName();
    return std::nullopt;
}

bool TSaveDialog::Execute() {
    for (;;) {
        const std::optional<std::string> answer = AskForName();
        if (!answer) return false;
        const std::string name = WithDefaultExtension(*answer);
        SetFileName(name);
        if ((Options() & ofOverwritePrompt) == 0 || !std::filesystem::exists(name)) return true;
        if (MessageDlg(name + " already exists.\nDo you want to replace it?", mtWarning, mbYes | mbNo, 0) == mrYes)
            return true;
    }
}

TSaveDialog::TAnswerHook TSaveDialog::SetAnswerHook(TAnswerHook Hook) {
    TAnswerHook previous = std::move(AnswerHook());
    AnswerHook() = std::move(Hook);
    return previous;
}

}  // namespace quenlix
