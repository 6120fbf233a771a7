/*
 * Drives the program through one global object that owns the forms and hands the title, the
 * message loop and the quit request to the backend. Initialize registers the control classes and
 * clears the flag that makes Run return at once; Run then shows the main form and enters the loop.
 * CallGuarded sends what handlers throw to HandleException.
 */
#include "quenlix/framework/controls/Application.h"

#include "quenlix/framework/backend/Backend.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/framework/controls/ControlClasses.h"
#include "quenlix/framework/controls/Dialogs.h"

namespace quenlix {

namespace {
TApplication TheApplication(nullptr);

// Paints the control before its children and goes down depth first. The static_cast relies on each
// child that is not graphic being a TWinControl.
void ProcessPaintsOf(TWinControl* Control) {
    Control->ProcessPaints();
    for (int i = 0; i < Control->ControlCount(); ++i)
        if (!Control->Controls(i)->IsGraphic()) ProcessPaintsOf(static_cast<TWinControl*>(Control->Controls(i)));
}
}  // namespace

TApplication* Application = &TheApplication;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FIcon(std::make_unique<TIcon>()) {}

TApplication::~TApplication() {
    // The forms tell the application when they go: free them while it is whole.
    FComponentState |= csDestroying;
    DestroyComponents();
    FMainForm = nullptr;
}

void TApplication::Initialize() {
    RegisterControlClasses();
    FTerminated = false;
}

void TApplication::SetTitle(const std::string& Value) {
    FTitle = Value;
    Backend().SetApplicationTitle(Value);
}

void TApplication::IconChanged() {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) form->IconChanged();
}

void TApplication::FormDestroyed(TCustomForm* Form) {
    // While the application itself is being destroyed, the destructor clears FMainForm once all
    // the forms are gone.
    if ((FComponentState & csDestroying) != 0) return;
    if (FMainForm == Form) FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm == nullptr || FTerminated) return;
    FMainForm->Show();
    // Tested a second time because code run by Show may have called Terminate.
    if (!FTerminated) Backend().Run();
}

void TApplication::Terminate() {
    FTerminated = true;
    Backend().Quit();
}

void TApplication::ProcessMessages() {
    // Pending paints reach the surfaces first: a backend without windows has no
    // paint events of its own to run them.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TCustomForm*>(Components(i)); form != nullptr && form->Visible())
            ProcessPaintsOf(form);
    Backend().ProcessMessages();
}

void TApplication::HandleException(const std::exception& E) {
    if (OnException) {
        OnException(this, E);
        return;
    }
    const auto* framework = dynamic_cast<const Exception*>(&E);
    MessageDlg(framework != nullptr ? framework->Message() : std::string(E.what()), mtError, mbOK, 0);
}

void CallGuarded(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const std::exception& e) {
        // E is passed by reference, so its dynamic type survives and HandleException can still
        // tell a framework Exception from another one.
        Application->HandleException(e);
    }
}

}  // namespace quenlix
