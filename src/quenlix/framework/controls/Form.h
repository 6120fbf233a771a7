#pragma once
// TCustomForm and TForm: a top-level window. Its surface is the client area
// (Width and Height are the client size; a menu bar and the frame lie outside
// it); Left and Top place the window on the screen.
//
// A form is hidden until shown (Application->Run shows the main form). OnCreate
// runs once, from DoCreate, after the form and its components are built and
// before it is first shown: Application->CreateForm calls it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/controls/WinControl.h"

namespace quenlix {

class TIcon;
class TMainMenu;

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// Files dropped on a form, as full paths in the order the drag source gave them.
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& Files)>;

/// A top-level window: caption, icon, menu, position, border style, and the events of its life.
class QUENLIX_EXPORT TCustomForm : public TWinControl {
public:
    /// Makes a hidden form owned by AOwner.
    explicit TCustomForm(TComponent* AOwner);
    /// Drops the native window and tells the application the form is gone.
    ~TCustomForm() override;

    /// Width of the client area (the form's surface).
    int32_t ClientWidth() const { return Width(); }
    /// Height of the client area.
    int32_t ClientHeight() const { return Height(); }
    /// Sets the client area's width.
    void SetClientWidth(int32_t Value) { SetWidth(Value); }
    /// Sets the client area's height.
    void SetClientHeight(int32_t Value) { SetHeight(Value); }

    /// Where the form appears when shown.
    TPosition Position() const { return FPosition; }
    /// Sets where the form appears.
    void SetPosition(TPosition Value);
    /// bsSingle and bsDialog: fixed size; bsSizeable: the user may resize.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    /// Sets the border style.
    void SetBorderStyle(TFormBorderStyle Value);

    /// The window's icon; an empty one shows the application's icon.
    TIcon* Icon() const { return FIcon.get(); }
    /// Copies Value into the form's icon.
    void SetIcon(const TIcon* Value);
    /// Tells the backend that the icon's image changed (after Icon()->LoadFromFile).
    void IconChanged();

    /// The menu bar (nullptr: none).
    TMainMenu* Menu() const { return FMenu; }
    /// Shows Value as the form's menu bar (nullptr: none).
    void SetMenu(TMainMenu* Value);
    /// A menu item of the form's menu changed (the menu calls this).
    void MenuChanged();

    /// Creation event: runs OnCreate once (later calls do nothing). Exceptions go
    /// to Application->HandleException, as they do from any event handler.
    void DoCreate();

    /// Shows the form (making its native window when needed), then runs OnShow.
    void Show();
    /// Hides the form.
    void Hide();
    /// OnCloseQuery, then OnClose; hides the form, and when it is the application's
    /// main form, ends the application's message loop.
    void Close();

    /// The backend offers dropped files only to a form that takes them.
    bool AcceptsDroppedFiles() const { return static_cast<bool>(OnDropFiles); }
    /// Files were dropped on the form (the backend calls this): runs OnDropFiles.
    void DropFiles(const std::vector<std::string>& Files);

    /// Runs once, before the form is first shown.
    TNotifyEvent OnCreate;
    /// Runs when the form is shown.
    TNotifyEvent OnShow;
    /// Runs when the form closes; the handler may change the action.
    TCloseEvent OnClose;
    /// Asks whether the form may close; the handler may clear CanClose.
    TCloseQueryEvent OnCloseQuery;
    /// Files were dropped on the form; set it to accept drops.
    TDropFilesEvent OnDropFiles;

private:
    friend class TMainMenu;
    TPosition FPosition = poDesigned;
    TFormBorderStyle FBorderStyle = bsSizeable;
    std::unique_ptr<TIcon> FIcon;
    TMainMenu* FMenu = nullptr;
    bool FCreated = false;
};

/// The form class programs make their windows from (Application->CreateForm).
class QUENLIX_EXPORT TForm : public TCustomForm {
public:
    /// Makes a hidden form owned by AOwner.
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

/// The form a control stands on, or nullptr.
QUENLIX_EXPORT TCustomForm* GetParentForm(TControl* Control);

}  // namespace quenlix
