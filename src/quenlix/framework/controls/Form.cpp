/*
 * Holds a top-level window's settings and reports changes to them through NativeChanged, naming
 * the kind of change. A form and its menu point at each other, and SetMenu and both destructors
 * keep the two pointers in step. Show and Close run the event handlers at fixed points, and
 * closing the main form also calls Terminate.
 */
#include "quenlix/framework/controls/Form.h"

#include "quenlix/framework/backend/Backend.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Menus.h"

namespace quenlix {

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FIcon(std::make_unique<TIcon>()) {
    FVisible = false;  // shown by Show or by Application->Run
}

TCustomForm::~TCustomForm() {
    // The menu may outlive the form; without this its destructor would call SetMenu on a form that
    // is gone.
    if (FMenu != nullptr) FMenu->FForm = nullptr;
    // The native window goes while the form is whole, before the base classes unwind.
    if (HandleAllocated()) Backend().DestroyHandle(this);
    Application->FormDestroyed(this);
}

void TCustomForm::SetPosition(TPosition Value) {
    if (FPosition == Value) return;
    FPosition = Value;
    NativeChanged(ncBounds);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    NativeChanged(ncBounds);
}

void TCustomForm::SetIcon(const TIcon* Value) {
    FIcon->Assign(Value);
    IconChanged();
}

void TCustomForm::IconChanged() { NativeChanged(ncIcon); }

void TCustomForm::SetMenu(TMainMenu* Value) {
    if (FMenu == Value) return;
    if (FMenu != nullptr) FMenu->FForm = nullptr;
    FMenu = Value;
    if (FMenu != nullptr) {
        // A menu shows on one form at a time.
        if (FMenu->FForm != nullptr && FMenu->FForm != this) FMenu->FForm->SetMenu(nullptr);
        // Linked last, because the other form's SetMenu(nullptr) clears this same field.
        FMenu->FForm = this;
    }
    MenuChanged();
}

void TCustomForm::MenuChanged() { NativeChanged(ncMenu); }

void TCustomForm::DoCreate() {
    if (FCreated) return;
    // Set before the handler runs, so a DoCreate call from inside OnCreate does nothing.
    FCreated = true;
    if (OnCreate) CallGuarded([this] { OnCreate(this); });
}

void TCustomForm::Show() {
    SetVisible(true);
    if (!HandleAllocated()) Backend().CreateHandle(this);
    if (OnShow) CallGuarded([this] { OnShow(this); });
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DropFiles(const std::vector<std::string>& Files) {
    if (OnDropFiles && !Files.empty()) OnDropFiles(this, Files);
}

void TCustomForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    // A handler that sets caNone keeps the form as it is and skips Terminate.
    if (action == caNone) return;
    Hide();
    if (Application->MainForm() == this) Application->Terminate();
}

TCustomForm* GetParentForm(TControl* Control) {
    TControl* c = Control;
    while (c != nullptr && c->Parent() != nullptr) c = c->Parent();
    // Null both for a null Control and when the topmost parent is not a form.
    return dynamic_cast<TCustomForm*>(c);
}

}  // namespace quenlix
