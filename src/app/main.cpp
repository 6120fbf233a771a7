// The demo program: one window, ended by closing it (exit code 0).
//   quenlix-demo [Qt options] [FILE]
// FILE is loaded once the window shows, as File, Load picture would load it.
#include "app/AppResources.h"
#include "app/Unit1.h"
#include "quenlix/framework/backend/qt/QtBackend.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

int main(int argc, char** argv) {
    // Qt takes its own options (-platform and the like) out of the arguments.
    TQtBackend backend(argc, argv);

    Application->Initialize();
    // Photos in every format upright and in their true colours: the form's
    // loading control does so for the JPEGs it decodes itself, this for the
    // pictures the picture class loads.
    TPhotoSettings::SetApplyOrientation(true);
    TPhotoSettings::SetApplyColorProfile(true);
    {
        // MAINICON, shown for the application and its main window.
        const auto icon = MainIconResource();
        TMemoryStream stream;
        stream.WriteBuffer(icon.data(), static_cast<int64_t>(icon.size()));
        stream.SetPosition(0);
        Application->Icon()->LoadFromStream(stream);
        Application->IconChanged();
    }
    Application->SetTitle("TQuenlix DEMO");
    Application->CreateForm(Form1);
    if (argc > 1) Form1->OpenWhenShown(argv[1]);
    Application->Run();
    return 0;
}
