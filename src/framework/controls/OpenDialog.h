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

#include "QuenlixExport.h"
#include "framework/classes/Object.h"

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

struct TFilterEntry {
    std::string Description;
    std::vector<std::string> Patterns;  // "*.JPG", "*.*"
    friend bool operator==(const TFilterEntry&, const TFilterEntry&) = default;
};

class QUENLIX_EXPORT TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);

    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    // The entries of Filter; a trailing description without patterns is dropped.
    std::vector<TFilterEntry> FilterEntries() const;
    static std::vector<TFilterEntry> ParseFilter(const std::string& Filter);
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    // Appended (without any leading "*" and ".") to a typed name without extension.
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    // DefaultExt as an extension: "*.j" and ".j" give "j".
    std::string DefaultExtension() const;
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
    // The chosen file's full path after Execute; the proposed name before.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // Empty: the system's defaults.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }

    // True when a file was chosen (FileName holds it).
    virtual bool Execute();

    // Answers every dialog instead of the user: a file name, or std::nullopt to
    // cancel. An empty hook restores the default. Returns the previous hook.
    using TAnswerHook = std::function<std::optional<std::string>(const TOpenDialog& Dialog)>;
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
