// A picture viewer: one TQuenlix fills the window; the Scale menu (Alt+S, then
// the underlined letter) chooses its ScaleStyle, the Zoom menu (Alt+Z) zooms
// in and out by the square root of 2, back to the fitted picture or to 100 %
// (one picture pixel per screen pixel). A drag pans a zoomed picture, a double
// click toggles the fitted picture and 100 % about the point clicked, and the
// title shows the zoom. (A framework form hands its controls the mouse's
// buttons, not its wheel or the keys: the menu's letters are the keys here.)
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

#include <algorithm>
#include <cmath>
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

struct TZoomChoice {
    const char* Caption;
    double Factor;  // times the zoom shown; 0 fits, below 0 sets the zoom to minus it
};
constexpr TZoomChoice kZooms[] = {
    {"Zoom &in", 1.4142135623730951}, {"Zoom &out", 0.7071067811865476}, {"&Fit", 0}, {"&Actual pixels (100 %)", -1},
};

class TViewerForm : public TForm {
public:
    TViewerForm(TComponent* AOwner, const std::string& FileName) : TForm(AOwner), FFileName(FileName) {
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
        auto* zoom = Create<TMenuItem>();
        zoom->SetCaption("&Zoom");
        menu->Items()->Add(zoom);
        for (const TZoomChoice& choice : kZooms) {
            auto* item = Create<TMenuItem>();
            item->SetCaption(choice.Caption);
            item->OnClick = [this, factor = choice.Factor](TObject*) { ChooseZoom(factor); };
            zoom->Add(item);
        }
        SetMenu(menu);
        ChooseStyle(scale->Items(1), ssScale);
        FollowTheMouse();
        FImage->OnViewChange = [this](TObject*) { ShowZoom(); };
        ShowZoom();
    }

    TQuenlix* Image() const { return FImage; }

private:
    void ChooseStyle(TMenuItem* Chosen, TScaleStyle Style) {
        FImage->SetZoom(0);  // the style lays out the picture at zoom 0
        FImage->SetScaleStyle(Style);
        ShowZoom();
        for (int i = 0; i < Chosen->Parent()->Count(); ++i) {
            TMenuItem* item = Chosen->Parent()->Items(i);
            item->SetChecked(item == Chosen);
        }
    }

    TPointF Middle() const { return {FImage->Width() / 2.0, FImage->Height() / 2.0}; }

    void ChooseZoom(double Factor) {
        if (Factor == 0) FImage->SetZoom(0);
        else if (Factor < 0) FImage->ZoomAt(-Factor, Middle());
        else if (FImage->ShownZoom() > 0)
            FImage->ZoomAt(std::clamp(FImage->ShownZoom() * Factor, TQuenlix::MinZoom, TQuenlix::MaxZoom), Middle());
    }

    // A drag pans a zoomed picture by the drag; a double click toggles zoom 0 and 1 about the point.
    void FollowTheMouse() {
        FImage->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
            FDragging = Button == mbLeft;
            FLast = {X, Y};
        };
        FImage->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
            const double zoom = FImage->Zoom();
            if (!FDragging || zoom == 0) return;
            const TPointF center = FImage->ViewCenter();
            FImage->SetViewCenter({center.X - (X - FLast.X) / zoom, center.Y - (Y - FLast.Y) / zoom});
            FLast = {X, Y};
        };
        FImage->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { FDragging = false; };
        FImage->OnDblClick = [this](TObject*) {
            if (FImage->Zoom() == 0) FImage->ZoomAt(1, {double(FLast.X), double(FLast.Y)});
            else FImage->SetZoom(0);
        };
    }

    void ShowZoom() {
        const long percent = std::lround(FImage->ShownZoom() * 100);
        const std::string zoom = std::to_string(percent) + " %";
        SetCaption(FFileName + " - " + (FImage->Zoom() == 0 ? "Fit (" + zoom + ")" : zoom));
    }

    std::string FFileName;
    TQuenlix* FImage = nullptr;
    bool FDragging = false;
    TPoint FLast;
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
