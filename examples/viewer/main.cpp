// A picture viewer: one TQuenlix fills the window; the Scale menu (Alt+S, then
// the underlined letter) chooses its ScaleStyle.
//
//   viewer PICTURE [--snapshot OUT.bmp]
//
// With --snapshot the window is shown, painted once, saved as OUT.bmp and
// closed without entering the event loop, so the viewer can run unattended
// (QT_QPA_PLATFORM=offscreen needs no display).
#include <quenlix/quenlix.h>

#include <quenlix/framework/backend/qt/QtBackend.h>
#include <quenlix/framework/controls/Application.h>
#include <quenlix/framework/controls/Form.h>
#include <quenlix/framework/controls/Menus.h>

#include <iostream>
#include <memory>
#include <string>

using namespace quenlix;

namespace {

struct TStyleChoice {
    const char* Caption;  // '&' marks the key
    TScaleStyle Style;
};
constexpr TStyleChoice kStyles[] = {
    {"&Normal", ssNormal},          {"Scale to &fit", ssScale},   {"Stretch &both ways", ssStretchXY},
    {"Stretch &across", ssStretchX}, {"Stretch &down", ssStretchY},
};

class TViewerForm : public TForm {
public:
    TViewerForm(TComponent* AOwner, const std::string& FileName) : TForm(AOwner) {
        SetCaption(FileName);
        SetClientWidth(640);
        SetClientHeight(480);
        SetPosition(poScreenCenter);

        FImage = Create<TQuenlix>();
        FImage->SetParent(this);
        FImage->SetAlign(alClient);
        FImage->SetCenter(true);
        FImage->LoadFromFile(FileName);  // failures raise; main reports them

        auto* menu = Create<TMainMenu>();
        auto* scale = Create<TMenuItem>();
        scale->SetCaption("&Scale");
        menu->Items()->Add(scale);
        for (const TStyleChoice& choice : kStyles) {
            auto* item = Create<TMenuItem>();
            item->SetCaption(choice.Caption);
            item->OnClick = [this, item, style = choice.Style](TObject*) { ChooseStyle(item, style); };
            scale->Add(item);
        }
        SetMenu(menu);
        ChooseStyle(scale->Items(1), ssScale);
    }

    TQuenlix* Image() const { return FImage; }

private:
    void ChooseStyle(TMenuItem* Chosen, TScaleStyle Style) {
        FImage->SetScaleStyle(Style);
        for (int i = 0; i < Chosen->Parent()->Count(); ++i) {
            TMenuItem* item = Chosen->Parent()->Items(i);
            item->SetChecked(item == Chosen);
        }
    }

    TQuenlix* FImage = nullptr;
};

int SaveSnapshot(TViewerForm& Form, const std::string& FileName) {
    Form.Show();
    Application->ProcessMessages();
    Form.Repaint();
    TBitmap snapshot;
    snapshot.SetImage(std::shared_ptr<TBitmapImage>(Form.Surface()->Clone()));
    snapshot.SaveToFile(FileName);
    Form.Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TQtBackend backend(argc, argv);  // takes Qt's own options out of argv
    const std::string usage = "usage: viewer PICTURE [--snapshot OUT.bmp]\n";
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--snapshot")) {
        std::cerr << usage;
        return 2;
    }
    Application->Initialize();
    Application->SetTitle("Quenlix viewer");
    TViewerForm* form = nullptr;
    try {
        Application->CreateForm(form, std::string(argv[1]));
        if (argc == 4) return SaveSnapshot(*form, argv[3]);
    } catch (const Exception& e) {
        std::cerr << "viewer: " << e.Message() << '\n';
        return 1;
    }
    Application->Run();
    return 0;
}
