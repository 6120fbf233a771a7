#pragma once
// The backend of a program without windows (tests, the command-line tool), and
// the one installed until another replaces it: no native widgets, so painting
// stays on the controls' surfaces; message boxes go to standard error and are
// answered with their first button; the open and save dialogs are cancelled; the event
// loop returns at once.
#include "framework/backend/Backend.h"

namespace quenlix {

class THeadlessBackend : public TBackend {
public:
    void CreateHandle(TWinControl*) override {}
    void DestroyHandle(TWinControl*) override {}
    void ControlChanged(TWinControl*, TNativeChange) override {}
    void Present(TWinControl*, const TRect&, TPresentMode) override {}
    void PaintRequested(TWinControl*) override {}

    int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
    bool ExecuteOpenDialog(TOpenDialog&) override { return false; }
    bool ExecuteSaveDialog(TSaveDialog&) override { return false; }

    void SetCursor(TCursor) override {}
    TSystemColorTable SystemColors() override { return ClassicSystemColors(); }
    ITextRenderer* TextRenderer() override { return nullptr; }
    void SetApplicationTitle(const std::string&) override {}

    void Run() override {}
    void Quit() override {}
    void ProcessMessages() override {}
};

}  // namespace quenlix
