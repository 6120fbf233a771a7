#pragma once
// The demo's main window: the picture fitted into `original`, its adjusted copy
// in `img`, three sliders (saturation, brightness, contrast) with percentage
// read-outs, two histogram boxes, and the File and Effects menus. The window is
// built from its resource (resources/Unit1.dfm), which binds the handlers below.
//
// Beyond the fitted copies, the window keeps each arrived picture at its own
// size and a record of what `img` shows beyond `original`, so that File, Save
// picture as can write the picture the user sees at full size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ImgEdits.h"

#include "quenlix/framework/controls/Buttons.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/framework/controls/Label.h"
#include "quenlix/framework/controls/Menus.h"
#include "quenlix/framework/controls/OpenDialog.h"
#include "quenlix/framework/controls/PaintBox.h"
#include "quenlix/framework/controls/Panel.h"
#include "quenlix/framework/controls/SaveDialog.h"
#include "quenlix/framework/controls/ScrollBar.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

class TForm1 : public TForm {
public:
    // Builds the window and its components from the resource.
    explicit TForm1(TComponent* AOwner);

    TQuenlix* img = nullptr;
    TQuenlix* original = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* SatLab = nullptr;
    TLabel* LigLab = nullptr;
    TLabel* ConLab = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TQuenlix* temp = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TPanel* Panel1 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPaintBox* PaintBox2 = nullptr;
    TLabel* Label6 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* Loadpicture1 = nullptr;
    TMenuItem* Loadpicture2 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TOpenDialog* OpenDlg = nullptr;
    TScrollBar* saturation = nullptr;
    TScrollBar* lightness = nullptr;
    TScrollBar* contrast = nullptr;
    TMenuItem* Effects = nullptr;
    TMenuItem* FlipHorizontal1 = nullptr;
    TMenuItem* Flipvertical1 = nullptr;
    TMenuItem* Togray2 = nullptr;
    TMenuItem* Invert1 = nullptr;
    TMenuItem* Savepictureas1 = nullptr;
    TMenuItem* Rotateleft1 = nullptr;
    TMenuItem* Rotateright1 = nullptr;
    TSaveDialog* SaveDlg = nullptr;

    // Redraws both histogram boxes from `img`.
    void UpdateHistograms();
    // Fits Source into `original` and copies that into `img`; Source is also
    // the full-size picture File, Save picture as writes.
    void FitIntoOriginal(TBitmap* Source);
    // An animation playing in `img` stops on the frame shown, which becomes the
    // picture (fitted into `original`) that sliders and effects work on.
    void StopAnimation();
    // Fits a newly arrived picture into `original`, copies it into `img`, resets
    // the slider state and redraws the histograms. A source of zero width or
    // height raises EZeroDivide after the reset and before any picture changes.
    void PrepareImages(TBitmap* Source);

    void saturationChange(TObject* Sender);
    void LightnessChange(TObject* Sender);
    void ContrastChange(TObject* Sender);
    void FormCreate(TObject* Sender);
    void PaintBox1Paint(TObject* Sender);
    void PaintBox2Paint(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Loadpicture2Click(TObject* Sender);
    void invertClick(TObject* Sender);
    void FlipHorizontalClick(TObject* Sender);
    void FlipVerticalClick(TObject* Sender);
    void ToGrayClick(TObject* Sender);
    void RotateLeftClick(TObject* Sender);
    void RotateRightClick(TObject* Sender);
    void Savepictureas1Click(TObject* Sender);
    void FormShow(TObject* Sender);
    // Files dropped on the window: the first is loaded.
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& Files);

    // Loads a picture file as File, Load picture does after its dialog,
    // reporting failures the same way.
    void LoadPicture(const std::string& FileName);
    // A picture to load when the window is first shown (the command line's).
    void OpenWhenShown(const std::string& FileName) { FOpenWhenShown = FileName; }
    // Writes what `img` shows, at the arrived picture's size, to FileName in
    // the format its extension names. Raises on failure, leaving an existing
    // file as it was.
    void SaveFullSize(const std::string& FileName);

    // What `img` holds beyond `original` (for inspection).
    const TImgEdits& ImgEdits() const { return FEdits; }

    // The slider state, read only (for inspection).
    int32_t LastChange() const { return FLastChange; }
    int32_t LastSaturation() const { return FLastSaturation; }
    int32_t LastContrast() const { return FLastContrast; }
    int32_t LastLightness() const { return FLastLightness; }

private:
    // The change test of the three slider handlers: false when every slider
    // stands where it stood at the last applied change; otherwise remembers
    // the current positions and returns true.
    bool TakeSliderPositions();

    // The slider applied last: 0 none, 1 saturation, 2 lightness, 3 contrast;
    // it tells what the working copy in `temp` holds.
    int32_t FLastChange = 0;
    // The positions at the last applied change; -1000 (out of range) after a reset.
    int32_t FLastSaturation = -1000;
    int32_t FLastContrast = -1000;
    int32_t FLastLightness = -1000;

    // The picture that arrived last, at its own size (shares its pixels with
    // the bitmap it was copied from until either changes).
    std::unique_ptr<TBitmap> FFullSize;
    TImgEdits FEdits;
    std::string FOpenWhenShown;
};

extern TForm1* Form1;
