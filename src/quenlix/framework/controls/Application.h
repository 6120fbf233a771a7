#pragma once
// TApplication: the forms of the program, the main form and the message loop.
// The global Application exists for the whole run; it owns the forms made by
// CreateForm and frees them at exit.
#include <functional>
#include <memory>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Object.h"
#include "quenlix/framework/controls/Form.h"

namespace quenlix {

class TIcon;

/// The program's application object (the global Application): its forms, title, icon, message loop and error handling.
class QUENLIX_EXPORT TApplication : public TComponent {
public:
    /// Makes the application object (the library makes the one global Application).
    explicit TApplication(TComponent* AOwner);
    /// Frees the forms the application owns.
    ~TApplication() override;

    /// The program's start: registers the framework's classes with the form reader.
    void Initialize();

    /// The application's title.
    const std::string& Title() const { return FTitle; }
    /// Sets the title and tells the backend.
    void SetTitle(const std::string& Value);
    /// The application's icon; forms without an icon of their own show it.
    TIcon* Icon() const { return FIcon.get(); }
    /// Tells the backend that the icon's image changed.
    void IconChanged();

    /// Creates a form of class T owned by the application, stores it in Reference
    /// (before its creation event runs, so handlers may use it), makes the first
    /// form the main form, and runs its creation event.
    template <typename T, typename... Args>
    void CreateForm(T*& Reference, Args&&... args) {
        T* form = Create<T>(std::forward<Args>(args)...);
        Reference = form;
        if (FMainForm == nullptr) FMainForm = form;
        form->DoCreate();
    }

    /// The first form CreateForm made (nullptr: none, or it was destroyed).
    TCustomForm* MainForm() const { return FMainForm; }
    /// A form being destroyed stops being the main form (forms call this).
    void FormDestroyed(TCustomForm* Form);
    /// Shows the main form and runs the message loop until the main form closes
    /// (headless: returns at once). Exceptions out of event handlers are handled
    /// by HandleException and the loop goes on.
    void Run();
    /// Ends the message loop (closing the main form calls it).
    void Terminate();
    /// Whether Terminate was called.
    bool Terminated() const { return FTerminated; }
    /// Handles what is pending (headless: paints what was invalidated) and returns.
    void ProcessMessages();

    /// The standard error message: MessageDlg(E.Message, mtError, [mbOK], 0), or
    /// OnException when assigned.
    void HandleException(const std::exception& E);
    /// Handles exceptions out of event handlers instead of the standard message.
    std::function<void(TObject* Sender, const std::exception& E)> OnException;

private:
    std::string FTitle;
    std::unique_ptr<TIcon> FIcon;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
};

extern QUENLIX_EXPORT TApplication* Application;

/// Runs Handler and sends any exception out of it to Application->HandleException:
/// the one place where event handlers called by the backend are guarded.
QUENLIX_EXPORT void CallGuarded(const std::function<void()>& Handler);

}  // namespace quenlix
