#pragma once
// TOpenDialog: the modal dialog that asks for a file to open. Execute runs the
// answer hook when one is installed (tests answer without a person), else the
// backend's native dialog; headless without a hook it is cancelled.
//
// Filter is a list of "description|patterns" pairs joined by '|', the patterns
// of one entry separated by ';' ("JPEG files|*.JPG|Any file|*.*"). FilterIndex
// is 1-based and names the entry selected when the dialog opens.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6,
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9,
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
};
using TOpenOptions = unsigned;

// The file name box of the dialog; only a plain edit box is offered.
enum TFileEditStyle { fsEdit, fsComboBox };

/// One entry of a dialog's filter: a description and its file patterns.
struct TFilterEntry {
    /// The text shown for the entry.
    std::string Description;
    /// The file patterns ("*.JPG", "*.*").
    std::vector<std::string> Patterns;  // "*.JPG", "*.*"
    /// Entries are equal when description and patterns are.
    friend bool operator==(const TFilterEntry& a, const TFilterEntry& b) {
        return a.Description == b.Description && a.Patterns == b.Patterns;
    }
    /// Entries differ when description or patterns do.
    friend bool operator!=(const TFilterEntry& a, const TFilterEntry& b) { return !(a == b); }
};

/// The modal dialog that asks for a file to open.
class QUENLIX_EXPORT TOpenDialog : public TComponent {
public:
    /// Makes a dialog owned by AOwner.
    explicit TOpenDialog(TComponent* AOwner);

    /// The filter text ("description|patterns|...").
    const std::string& Filter() const { return FFilter; }
    /// Sets the filter text.
    void SetFilter(const std::string& Value) { FFilter = Value; }
    /// The entries of Filter; a trailing description without patterns is dropped.
    std::vector<TFilterEntry> FilterEntries() const;
    /// The entries of a filter text, as FilterEntries reads them.
    static std::vector<TFilterEntry> ParseFilter(const std::string& Filter);
    /// The 1-based entry selected when the dialog opens .
    int FilterIndex() const { return FFilterIndex; }
    /// Selects an entry (1-based).
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    /// Appended (without any leading "*" and ".") to a typed name without extension.
    const std::string& DefaultExt() const { return FDefaultExt; }
    /// Sets the default extension.
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    /// DefaultExt as an extension: "*.j" and ".j" give "j".
    std::string DefaultExtension() const;
    /// The options (TOpenOption values ORed).
    TOpenOptions Options() const { return FOptions; }
    /// Sets the options.
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    /// The style of the file name box.
    TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
    /// Sets the style of the file name box.
    void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
    /// The chosen file's full path after Execute; the proposed name before.
    const std::string& FileName() const { return FFileName; }
    /// Sets the proposed file name.
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // Empty: the system's defaults.
    /// The dialog's title (empty: the system's).
    const std::string& Title() const { return FTitle; }
    /// Sets the title.
    void SetTitle(const std::string& Value) { FTitle = Value; }
    /// The folder the dialog opens in (empty: the system's choice).
    const std::string& InitialDir() const { return FInitialDir; }
    /// Sets the folder the dialog opens in.
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }

    /// True when a file was chosen (FileName holds it).
    virtual bool Execute();

    /// Answers every dialog instead of the user: a file name, or std::nullopt to
    /// cancel. An empty hook restores the default. Returns the previous hook.
    using TAnswerHook = std::function<std::optional<std::string>(const TOpenDialog& Dialog)>;
    /// Installs Hook for every dialog; returns the previous one.
    static TAnswerHook SetAnswerHook(TAnswerHook Hook);

private:
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FDefaultExt;
    TOpenOptions FOptions = ofHideReadOnly;
    TFileEditStyle FFileEditStyle = fsEdit;
    std::string FFileName;
    std::string FTitle;
    std::string FInitialDir;
};

}  // namespace quenlix
