#pragma once
// TQtBackend: the framework's windows, widgets, dialogs and event loop on Qt 6
// Widgets. Constructing it makes the QApplication (unless one exists) and
// installs it as the framework's backend; destroying it drops every native
// widget it made, so forms outliving it carry on headless.
//
// Widgets: a form is a TFormWindow (menu bar over a TSurfaceWidget of its client
// size); any other windowed control is a TSurfaceWidget, except scroll bars
// (QScrollBar) and bitmap buttons (QPushButton). System colours are always the
// classic table, and Qt's palette is set from it so that the native widgets
// match the painted surfaces; the style is Fusion on every desktop and the
// application font is the framework's default font.
#include <memory>
#include <unordered_map>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/backend/Backend.h"

class QApplication;
class QEventLoop;
class QTimer;
class QWidget;

namespace quenlix {

class TCustomForm;
class TQtTextRenderer;
class TSurfaceWidget;

/// The Qt 6 Widgets backend: makes the QApplication (unless one exists) and installs itself for its lifetime.
class QUENLIX_EXPORT TQtBackend : public TBackend {
public:
    /// Argc and Argv must outlive the backend (Qt keeps them).
    TQtBackend(int& Argc, char** Argv);
    /// Drops every native widget it made and puts the previous backend back.
    ~TQtBackend() override;
    /// Not copyable.
    TQtBackend(const TQtBackend&) = delete;
    /// Not assignable.
    TQtBackend& operator=(const TQtBackend&) = delete;

    void CreateHandle(TWinControl* Control) override;
    void DestroyHandle(TWinControl* Control) override;
    void ControlChanged(TWinControl* Control, TNativeChange What) override;
    void Present(TWinControl* Control, const TRect& Region, TPresentMode Mode) override;
    void PaintRequested(TWinControl* Control) override;

    int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
    bool ExecuteOpenDialog(TOpenDialog& Dialog) override;
    bool ExecuteSaveDialog(TSaveDialog& Dialog) override;

    void SetCursor(TCursor Cursor) override;
    TSystemColorTable SystemColors() override;
    ITextRenderer* TextRenderer() override;
    void SetApplicationTitle(const std::string& Title) override;

    void Run() override;
    void Quit() override;
    void ProcessMessages() override;

    /// A single-shot QTimer each.
    TTimerId StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) override;
    void StopTimer(TTimerId Timer) override;

    /// The widget that shows Control (a form: its top-level window), or nullptr.
    static QWidget* WidgetOf(const TWinControl* Control);
    /// The widget that shows Control's surface (a form: its client area), or nullptr.
    static TSurfaceWidget* SurfaceWidgetOf(const TWinControl* Control);

private:
    void CreateChildHandles(TWinControl* Control);
    void ApplyScrollParams(TWinControl* Control);
    void ApplyTabOrder(TCustomForm* Form);
    void ShowForm(TCustomForm* Form);
    static void ClearHandles(TWinControl* Control);

    std::unique_ptr<QApplication> FOwnApplication;
    std::unique_ptr<TQtTextRenderer> FTextRenderer;
    TBackend* FPrevious = nullptr;
    std::vector<TCustomForm*> FForms;  ///< forms whose windows this backend made
    QEventLoop* FLoop = nullptr;
    bool FOverrideCursor = false;
    std::unordered_map<TTimerId, QTimer*> FTimers;  ///< started, not yet fired or stopped
};

}  // namespace quenlix
