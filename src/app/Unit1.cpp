/*
 * Builds the demo's window from its form resource and keeps three versions of the loaded picture
 * in step: the full-size source, a fitted copy in `original`, and `img`, which shows that copy
 * with the edits. Pictures are loaded into `temp` and pass through PrepareImages, which fits them
 * and clears the edit state. Slider handlers rebuild `img` from an unedited or partly adjusted
 * copy, while menu effects change it in place; both log what they did in FEdits. Saving replays
 * that log on the full-size picture, so a handler that changes `img` without logging it would make
 * the saved file differ from the screen.
 */
#include "app/Unit1.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "app/AppResources.h"
#include "app/PictureFile.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/FormReader.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/animation/AnimatedGraphic.h"
#include "quenlix/control/FittedSize.h"

using namespace quenlix;

TForm1* Form1 = nullptr;

namespace {
// The "Graphic files" entry lists every extension the picture loader knows, in
// lower and upper case: the dialog matches patterns with the file system's case.
std::string WithEveryGraphicFile(const std::string& Filter) {
    std::string patterns;
    for (const std::string& extension : TPicture::FileFormatExtensions()) {
        std::string upper = extension;
        // Converts a to z by hand, so the result does not depend on the locale; "jpg" yields
        // "*.jpg;*.JPG".
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        patterns += (patterns.empty() ? "*." : ";*.") + extension + ";*." + upper;
    }
    std::string result;
    // The filter is taken apart and put together again in the same order. Only the entry with
    // exactly this description gets the new patterns; under another description the resource's own
    // list would stay.
    for (const TFilterEntry& entry : TOpenDialog::ParseFilter(Filter)) {
        std::string joined;
        for (const std::string& p : entry.Patterns) joined += (joined.empty() ? "" : ";") + p;
        if (entry.Description == "Graphic files") joined = patterns;
        result += (result.empty() ? "" : "|") + entry.Description + "|" + joined;
    }
    return result;
}
}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner), FFullSize(std::make_unique<TBitmap>()) {
    // The bound handlers keep a plain pointer to the form, so they must not be called after it is
    // gone.
    auto handler = [this](void (TForm1::*Method)(TObject*)) {
        return TNotifyEvent([this, Method](TObject* Sender) { (this->*Method)(Sender); });
    };
    // The names on the left are those the form resource uses for its events, so renaming one means
    // changing the resource as well.
    const TEventBindings events = {
        {"saturationChange", handler(&TForm1::saturationChange)},
        {"LightnessChange", handler(&TForm1::LightnessChange)},
        {"ContrastChange", handler(&TForm1::ContrastChange)},
        {"FormCreate", handler(&TForm1::FormCreate)},
        {"PaintBox1Paint", handler(&TForm1::PaintBox1Paint)},
        {"PaintBox2Paint", handler(&TForm1::PaintBox2Paint)},
        {"BitBtn1Click", handler(&TForm1::BitBtn1Click)},
        {"Loadpicture2Click", handler(&TForm1::Loadpicture2Click)},
        {"invertClick", handler(&TForm1::invertClick)},
        {"FlipHorizontalClick", handler(&TForm1::FlipHorizontalClick)},
        {"FlipVerticalClick", handler(&TForm1::FlipVerticalClick)},
        {"ToGrayClick", handler(&TForm1::ToGrayClick)},
        {"RotateLeftClick", handler(&TForm1::RotateLeftClick)},
        {"RotateRightClick", handler(&TForm1::RotateRightClick)},
        {"Savepictureas1Click", handler(&TForm1::Savepictureas1Click)},
        {"FormShow", handler(&TForm1::FormShow)},
    };
    // Creates the components, so it has to run before the lookups below, which find them by name.
    TFormReader(FormResource(), "Unit1.dfm").ReadRoot(*this, "TForm", events);

    img = FindFormComponent<TQuenlix>(*this, "img");
    original = FindFormComponent<TQuenlix>(*this, "original");
    Label1 = FindFormComponent<TLabel>(*this, "Label1");
    Label2 = FindFormComponent<TLabel>(*this, "Label2");
    Label3 = FindFormComponent<TLabel>(*this, "Label3");
    SatLab = FindFormComponent<TLabel>(*this, "SatLab");
    LigLab = FindFormComponent<TLabel>(*this, "LigLab");
    ConLab = FindFormComponent<TLabel>(*this, "ConLab");
    Label7 = FindFormComponent<TLabel>(*this, "Label7");
    Label8 = FindFormComponent<TLabel>(*this, "Label8");
    Label9 = FindFormComponent<TLabel>(*this, "Label9");
    // Each picture from a file is loaded through this control, so the two settings below hold for
    // every way of opening one.
    temp = FindFormComponent<TQuenlix>(*this, "temp");
    temp->SetApplyOrientation(true);  // photos upright and in their true colours
    temp->SetApplyColorProfile(true);
    Label4 = FindFormComponent<TLabel>(*this, "Label4");
    Label5 = FindFormComponent<TLabel>(*this, "Label5");
    BitBtn1 = FindFormComponent<TBitBtn>(*this, "BitBtn1");
    Panel1 = FindFormComponent<TPanel>(*this, "Panel1");
    PaintBox1 = FindFormComponent<TPaintBox>(*this, "PaintBox1");
    Panel2 = FindFormComponent<TPanel>(*this, "Panel2");
    PaintBox2 = FindFormComponent<TPaintBox>(*this, "PaintBox2");
    Label6 = FindFormComponent<TLabel>(*this, "Label6");
    MainMenu1 = FindFormComponent<TMainMenu>(*this, "MainMenu1");
    Loadpicture1 = FindFormComponent<TMenuItem>(*this, "Loadpicture1");
    Loadpicture2 = FindFormComponent<TMenuItem>(*this, "Loadpicture2");
    N1 = FindFormComponent<TMenuItem>(*this, "N1");
    Exit1 = FindFormComponent<TMenuItem>(*this, "Exit1");
    OpenDlg = FindFormComponent<TOpenDialog>(*this, "OpenDlg");
    OpenDlg->SetFilter(WithEveryGraphicFile(OpenDlg->Filter()));
    saturation = FindFormComponent<TScrollBar>(*this, "saturation");
    lightness = FindFormComponent<TScrollBar>(*this, "lightness");
    contrast = FindFormComponent<TScrollBar>(*this, "contrast");
    Effects = FindFormComponent<TMenuItem>(*this, "Effects");
    FlipHorizontal1 = FindFormComponent<TMenuItem>(*this, "FlipHorizontal1");
    Flipvertical1 = FindFormComponent<TMenuItem>(*this, "Flipvertical1");
    Togray2 = FindFormComponent<TMenuItem>(*this, "Togray2");
    Invert1 = FindFormComponent<TMenuItem>(*this, "Invert1");
    Savepictureas1 = FindFormComponent<TMenuItem>(*this, "Savepictureas1");
    Rotateleft1 = FindFormComponent<TMenuItem>(*this, "Rotateleft1");
    Rotateright1 = FindFormComponent<TMenuItem>(*this, "Rotateright1");
    SaveDlg = FindFormComponent<TSaveDialog>(*this, "SaveDlg");

    // Every format the picture class can write, known only once the program's
    // formats are registered; the default extension's entry comes selected.
    SaveDlg->SetFilter(SavePictureFilter(SaveDlg->DefaultExtension()));
    // The filter index counts from 1, hence i + 1. Looking at an entry's first pattern is enough,
    // because SavePictureFilter puts the preferred extension first in its entry.
    const std::vector<TFilterEntry> entries = SaveDlg->FilterEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].Patterns.empty() && entries[i].Patterns.front() == "*." + SaveDlg->DefaultExtension())
            SaveDlg->SetFilterIndex(static_cast<int>(i) + 1);
    // Set here and not in the event table, whose handlers receive just the sender, while this one
    // needs the file names too.
    OnDropFiles = [this](TObject* Sender, const std::vector<std::string>& Files) { FormDropFiles(Sender, Files); };
}

// Draws directly on both paint boxes with the same arguments as their paint handlers, so a later
// repaint shows the same histograms.
void TForm1::UpdateHistograms() {
    img->DrawHistogram(1, true, PaintBox1->Canvas(), 0, 0, PaintBox1->Width(), PaintBox1->Height());
    img->DrawHistogram(2, true, PaintBox2->Canvas(), 0, 0, PaintBox2->Width(), PaintBox2->Height());
}

// The common path for the start-up picture and every loaded one. The sliders are not moved: with
// the last positions set to -1000, the next slider event counts as a change and applies all three
// current positions to the new picture.
void TForm1::PrepareImages(TBitmap* Source) {
    // Makes the next lightness or contrast change rebuild the working copy, since loading a file
    // has replaced what `temp` held.
    FLastChange = 0;
    FLastSaturation = -1000;
    FLastContrast = -1000;
    FLastLightness = -1000;

    // Comes before the animation and the edit log because it can throw; the log of the old picture
    // is then kept along with that picture.
    FitIntoOriginal(Source);
    // An animation plays in `img` at full size (its scale style fits every
    // frame in), until a slider or an effect stops it on the frame shown.
    if (const auto frames = FramesOf(Source)) {
        if (frames->CanPlay()) img->Picture()->SetGraphic(Source);
        else std::fprintf(stderr, "%s\n", frames->Refusal().c_str());
    }
    FEdits.Reset();
    UpdateHistograms();
}

void TForm1::FitIntoOriginal(TBitmap* Source) {
    // Fails (division by zero) before any picture changes when the source is empty.
    const TPoint size = FittedSize(original->Width(), original->Height(), Source->Width(), Source->Height());

    // Resizes and redraws the bitmap `original` already owns, so Source must not be that bitmap.
    TBitmap* fitted = original->Picture()->Bitmap();
    fitted->SetWidth(size.X);
    fitted->SetHeight(size.Y);
    fitted->Canvas()->StretchDraw(Rect(0, 0, original->Picture()->Width(), original->Picture()->Height()), Source);

    // `img` starts as an equal copy of the fitted picture, while the source is kept at its own
    // size for SaveFullSize.
    img->Picture()->Bitmap()->Assign(original->Picture()->Bitmap());
    FFullSize->Assign(Source);
}

void TForm1::StopAnimation() {
    // Returns at once for a still picture, so the handlers can call this before every change at no
    // cost to earlier edits.
    if (!FramesOf(img->Picture()->Graphic())) return;
    // The frame shown becomes the picture the sliders and effects work on.
    TBitmap frame;
    // The copy is needed because FitIntoOriginal overwrites the picture in `img` before it reads
    // its source for the last time.
    frame.Assign(img->Picture()->Bitmap());
    // Replaces the full-size picture as well, so a later save writes this frame with its edits and
    // not the animation.
    FitIntoOriginal(&frame);
}

// The three change handlers share one test: nothing happens unless a slider
// stands somewhere else than at the last applied change. Then `img` is rebuilt
// from `original` (saturation) or from the working copy in `temp`, which holds
// `original` with the passes that come before the moved slider's own (order:
// saturation, contrast, brightness) and is rebuilt when another slider moved last.

bool TForm1::TakeSliderPositions() {
    if (saturation->Position() == FLastSaturation && contrast->Position() == FLastContrast &&
        lightness->Position() == FLastLightness)
        return false;
    // All three positions are stored, not just the moved one, so a second event for the same
    // positions does no work.
    FLastSaturation = saturation->Position();
    FLastContrast = contrast->Position();
    FLastLightness = lightness->Position();
    // Runs after the test, so an event without a movement leaves an animation playing, and before
    // the handlers read `original`, which it may replace. PrepareImages has set FLastChange to 0
    // by the time an animation starts, so no older working copy is used for the stopped frame.
    StopAnimation();
    return true;
}

// Saturation is the first pass, so there is no earlier result to reuse and all three passes run
// again from `original`.
void TForm1::saturationChange(TObject* Sender) {
    (void)Sender;
    if (!TakeSliderPositions()) return;

    // Marks the working copy as out of date for both other sliders.
    FLastChange = 1;
    SatLab->SetCaption(std::to_string(saturation->Position()));
    img->Picture()->Bitmap()->Assign(original->Picture()->Bitmap());
    img->AdjustImage(saturation->Position(), contrast->Position(), lightness->Position());
    // Rebuilding `img` has also undone the flips, turns and other effects, and this call drops
    // them from the log to match.
    FEdits.SlidersApplied(saturation->Position(), contrast->Position(), lightness->Position());
    UpdateHistograms();
}

void TForm1::LightnessChange(TObject* Sender) {
    (void)Sender;
    if (!TakeSliderPositions()) return;

    // While the same slider is dragged, the working copy stays valid: for lightness 10, 11, 12 it
    // is built at 10, and the later events run the brightness pass alone.
    if (FLastChange != 2) {
        FLastChange = 2;
        temp->Picture()->Bitmap()->Assign(original->Picture()->Bitmap());
        // Lightness is passed as 0 because its pass follows on `img`; given here too, it would
        // count twice.
        temp->AdjustImage(saturation->Position(), contrast->Position(), 0);
    }
    LigLab->SetCaption(std::to_string(lightness->Position()));
    // Starts from the working copy each time, so passes do not pile up: moving from 10 to 12 gives
    // 12, not 22.
    img->Picture()->Bitmap()->Assign(temp->Picture()->Bitmap());
    img->Brightness(lightness->Position());
    FEdits.SlidersApplied(saturation->Position(), contrast->Position(), lightness->Position());
    UpdateHistograms();
}

void TForm1::ContrastChange(TObject* Sender) {
    (void)Sender;
    if (!TakeSliderPositions()) return;

    // The working copy for contrast holds the saturation pass only, which differs from the one for
    // lightness, so a switch between the two sliders rebuilds it.
    if (FLastChange != 3) {
        FLastChange = 3;
        temp->Picture()->Bitmap()->Assign(original->Picture()->Bitmap());
        temp->Saturation(saturation->Position());
    }
    ConLab->SetCaption(std::to_string(contrast->Position()));
    img->Picture()->Bitmap()->Assign(temp->Picture()->Bitmap());
    // Saturation is 0 here because the working copy already contains it.
    img->AdjustImage(0, contrast->Position(), lightness->Position());
    FEdits.SlidersApplied(saturation->Position(), contrast->Position(), lightness->Position());
    UpdateHistograms();
}

void TForm1::FormCreate(TObject* Sender) {
    (void)Sender;
    FLastChange = 0;
    FLastSaturation = -1000;
    FLastContrast = -1000;
    FLastLightness = -1000;
    img->SetAnimate(true);
    // Uses the picture `temp` holds when the form is created, by the same route as a loaded file.
    PrepareImages(temp->Picture()->Bitmap());
}

void TForm1::PaintBox1Paint(TObject* Sender) {
    (void)Sender;
    img->DrawHistogram(1, true, PaintBox1->Canvas(), 0, 0, PaintBox1->Width(), PaintBox1->Height());
}

void TForm1::PaintBox2Paint(TObject* Sender) {
    (void)Sender;
    img->DrawHistogram(2, true, PaintBox2->Canvas(), 0, 0, PaintBox2->Width(), PaintBox2->Height());
}

// Bound to the Close button and to File, Exit.
void TForm1::BitBtn1Click(TObject* Sender) {
    (void)Sender;
    Close();
}

void TForm1::Loadpicture2Click(TObject* Sender) {
    (void)Sender;
    // Cancelling the dialog leaves the picture and its edits untouched.
    if (!OpenDlg->Execute()) return;
    LoadPicture(OpenDlg->FileName());
}

void TForm1::LoadPicture(const std::string& FileName) {
    try {
        // False: a ".JPG" file that could not be opened, already reported by the
        // control; nothing has changed and nothing more is done.
        if (!temp->LoadFromFile(FileName)) return;
        // Reached only after a successful load. A picture without width or height still fails in
        // here, and the handler below reports it as a reading error.
        PrepareImages(temp->Picture()->Bitmap());
    } catch (const std::exception&) {
        MessageDlg("Error reading " + FileName, mtWarning, mbOK, 0);
    }
}

void TForm1::FormShow(TObject* Sender) {
    (void)Sender;
    if (FOpenWhenShown.empty()) return;
    // Taken out and cleared before messages are processed, so a further show event, even one
    // arriving meanwhile, finds no name and returns. The clear is needed because a moved-from
    // string may still hold text.
    const std::string name = std::move(FOpenWhenShown);
    FOpenWhenShown.clear();
    // The window shows the start-up picture first; a message about the file
    // then stands over it.
    Application->ProcessMessages();
    LoadPicture(name);
}

void TForm1::FormDropFiles(TObject* Sender, const std::vector<std::string>& Files) {
    (void)Sender;
    // Of several dropped files only the first is opened.
    if (!Files.empty()) LoadPicture(Files.front());
}

void TForm1::invertClick(TObject* Sender) {
    (void)Sender;
    // The effect handlers share this order: stop the animation first, since that replaces `img`,
    // then change the picture, and log the effect last, so that one which throws is not replayed
    // when saving.
    StopAnimation();
    img->Invert();
    FEdits.EffectApplied(efInvert);
}

void TForm1::FlipHorizontalClick(TObject* Sender) {
    (void)Sender;
    StopAnimation();
    img->FlipHorizontal();
    FEdits.EffectApplied(efFlipHorizontal);
}

void TForm1::FlipVerticalClick(TObject* Sender) {
    (void)Sender;
    StopAnimation();
    img->FlipVertical();
    FEdits.EffectApplied(efFlipVertical);
}

// The turned picture keeps `img`'s box: the control fits it in anew.
void TForm1::RotateLeftClick(TObject* Sender) {
    (void)Sender;
    StopAnimation();
    img->RotateCounterClockwise();
    // Turns are logged one by one and replayed in sequence, because a turn followed by a flip
    // differs from the flip followed by the turn.
    FEdits.EffectApplied(efRotateLeft);
}

void TForm1::RotateRightClick(TObject* Sender) {
    (void)Sender;
    StopAnimation();
    img->RotateClockwise();
    FEdits.EffectApplied(efRotateRight);
}

void TForm1::ToGrayClick(TObject* Sender) {
    (void)Sender;
    StopAnimation();
    img->ToGray();
    FEdits.EffectApplied(efToGray);
}

void TForm1::Savepictureas1Click(TObject* Sender) {
    (void)Sender;
    if (!SaveDlg->Execute()) return;
    // An extension no format can write raises an exception too, so it ends in the same message as
    // a failed write.
    try {
        SaveFullSize(SaveDlg->FileName());
    } catch (const std::exception&) {
        MessageDlg("Error writing " + SaveDlg->FileName(), mtWarning, mbOK, 0);
    }
}

void TForm1::SaveFullSize(const std::string& FileName) {
    TCursorGuard cursor(crHourGlass);
    // The edits run on a control of their own: nothing the window shows changes.
    TQuenlix worker(nullptr);
    TBitmap* picture = worker.Picture()->Bitmap();
    // Works on a copy, so the stored picture stays unedited and each save starts from it again.
    picture->Assign(FFullSize.get());
    // Done before the edits: with 8 bits per channel, the single AdjustImage in ApplyTo gives the
    // same colours as the separate slider passes did on screen.
    picture->SetPixelFormat(pf32bit);
    FEdits.ApplyTo(worker);
    // The bitmap is fetched again after the edits, so saving does not rely on the earlier pointer
    // still being the control's picture once it has been turned.
    SavePictureFile(*worker.Picture()->Bitmap(), FileName);
}
