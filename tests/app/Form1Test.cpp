// The demo's main window, headless: built from its compiled-in resource, driven
// through its sliders, menus and open dialog the way the backend drives them,
// with message boxes and the dialog answered by the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/Snapshot.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/jpeg/JPEGBitmap.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// The trailing slash lets a test append a bare file name, as in kResources + "startup.bmp".
const std::string kResources = std::string(QUENLIX_SOURCE_DIR) + "/resources/";

// The pixels a paint box shows, read from its parent's surface.
Snapshot BoxPixels(TPaintBox* Box) {
    // A paint box has no surface of its own here, so its pixels are read from the parent's, at the
    // box's offset. They are stored row by row: box pixel (x, y) lands at index y * Width + x,
    // which Histogram relies on when it puts them back.
    const TBitmapImage* surface = Box->Parent()->Surface();
    Snapshot s{"box", Box->Width(), Box->Height(), {}};
    for (int32_t y = Box->Top(); y < Box->Top() + Box->Height(); ++y)
        for (int32_t x = Box->Left(); x < Box->Left() + Box->Width(); ++x) s.Pixels.push_back(surface->GetRGB(x, y));
    return s;
}

// The histogram of Control drawn over what the box shows now (the drawing
// leaves the box's last column and row alone where the curve does not reach).
Snapshot Histogram(TQuenlix* Control, int32_t Mode, TPaintBox* Box) {
    // Starting from the shown pixels means that those the drawing does not touch match by
    // construction. A mismatch with BoxPixels therefore comes from the pixels the curve and its
    // background cover.
    const Snapshot shown = BoxPixels(Box);
    TBitmap bitmap;
    bitmap.SetSize(Box->Width(), Box->Height());
    for (int32_t y = 0; y < Box->Height(); ++y)
        for (int32_t x = 0; x < Box->Width(); ++x)
            bitmap.MutableImage()->SetRGB(x, y, shown.Pixels[static_cast<size_t>(y * Box->Width() + x)]);
    Control->DrawHistogram(Mode, true, bitmap.Canvas(), 0, 0, Box->Width(), Box->Height());
    Snapshot s = SnapBitmap(&bitmap);
    // The same kind as BoxPixels gives, so that the two snapshots can be compared whole.
    s.Kind = "box";
    return s;
}

// Despite its name the bitmap is a colour pattern: red grows by 7 a column, green by 5 a row, blue
// stays 90. The casts wrap at 256, so column 37 has red 259 - 256 = 3. A zero width or height
// would skip the loops. The caller owns the result.
std::unique_ptr<TBitmap> SolidBitmap(int32_t Width, int32_t Height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            bitmap->Canvas()->SetPixels(x, y, RGB(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), 90));
    return bitmap;
}

// One call of the message box handler with all its arguments, so that a test can check the kind of
// box and its buttons as well as the text.
struct Message {
    std::string Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int HelpCtx;
};

// Gives each test a fresh form with the message boxes and the open dialog answered by lambdas.
// Those handlers are global and capture this, so they must not outlive the fixture: SetUp keeps
// the earlier ones and TearDown puts them back.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Turns an exception that reaches the application's handler into a test failure, so tests
        // that only click or move sliders still notice one.
        Application->OnException = [](TObject*, const std::exception& E) {
            ADD_FAILURE() << "exception out of an event handler: " << E.what();
        };
        FSavedMessages = SetMessageDlgHandler([this](const std::string& Msg, TMsgDlgType Type,
                                                     TMsgDlgButtons Buttons, int HelpCtx) {
            messages.push_back({Msg, Type, Buttons, HelpCtx});
            return static_cast<int>(mrOk);
        });
        // The lambda reads form and answer when the dialog is run, not when the hook is set, so it
        // may be installed before the form exists. The address check makes sure that the form's
        // own open dialog asked.
        FSavedAnswer = TOpenDialog::SetAnswerHook([this](const TOpenDialog& Dialog) {
            dialogShown = true;
            EXPECT_EQ(&Dialog, form->OpenDlg);
            return answer;
        });
        // Built after the handlers are in place, so that a message or exception from the start-up
        // work in DoCreate is caught too. The start picture is snapped only once DoCreate has run.
        form = std::make_unique<TForm1>(nullptr);
        form->DoCreate();
        startOriginal = Snap(form->original);
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::path(testing::TempDir()) / ("form1-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }

    void TearDown() override {
        // The form goes first, while the handlers it might still call are in place.
        form.reset();
        TOpenDialog::SetAnswerHook(FSavedAnswer);
        SetMessageDlgHandler(FSavedMessages);
        Application->OnException = nullptr;
        fs::remove_all(dir);
    }

    // File, Load picture, answering the dialog with Path (nullopt: cancel).
    void Load(const std::optional<std::string>& Path) {
        // Both members are set before the click, because the click runs the dialog and the whole
        // load before it returns. Clearing dialogShown makes the last check speak of this call and
        // not of an earlier load.
        answer = Path;
        dialogShown = false;
        form->Loadpicture2->Click();
        EXPECT_TRUE(dialogShown);
    }

    std::string WriteFile(const std::string& Name, const std::string& Bytes) {
        const std::string path = (dir / Name).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode and a std::string keep zero bytes and line ends
        // as given.
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    }

    // Box 1 shows histogram mode 1 and box 2 mode 2; the window labels them Brightness and
    // Saturation. The expected curves are drawn from img as it is now, so this fails if img
    // changed after the boxes were last painted.
    void ExpectHistogramsShowImg() {
        EXPECT_EQ(BoxPixels(form->PaintBox1), Histogram(form->img, 1, form->PaintBox1));
        EXPECT_EQ(BoxPixels(form->PaintBox2), Histogram(form->img, 2, form->PaintBox2));
    }

    // The state after a picture arrives: no slider was the last to change, and the last applied
    // positions are -1000. The sliders only reach from -100 to 100, so -1000 equals no position
    // and the next change event is bound to be applied.
    void ExpectStateReset() {
        EXPECT_EQ(form->LastChange(), 0);
        EXPECT_EQ(form->LastSaturation(), -1000);
        EXPECT_EQ(form->LastContrast(), -1000);
        EXPECT_EQ(form->LastLightness(), -1000);
    }

    std::unique_ptr<TForm1> form;
    Snapshot startOriginal;
    std::vector<Message> messages;
    // What the open dialog returns: a path, or nullopt for a cancelled dialog.
    std::optional<std::string> answer;
    bool dialogShown = false;
    fs::path dir;

private:
    TMessageDlgHandler FSavedMessages;
    TOpenDialog::TAnswerHook FSavedAnswer;
};

TEST_F(Form1Test, WindowAndControlsStandWhereTheResourcePutsThem) {
    EXPECT_EQ(form->Name(), "Form1");
    EXPECT_EQ(form->Caption(), "TQuenlix component DEMO");
    // Rect takes edges, not sizes, so the right and bottom are sums: the window is 488 wide and
    // 340 high.
    EXPECT_EQ(form->BoundsRect(), Rect(239, 93, 239 + 488, 93 + 340));
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form->Font()->Height(), -11);
    EXPECT_EQ(form->Menu(), form->MainMenu1);

    struct Place {
        TControl* Control;
        TWinControl* Parent;
        TRect Bounds;
    };
    // Bounds are relative to the parent. img and original are each 224 - 4 = 220 wide and 165
    // high, the size that arriving pictures are fitted into. A change here would have to go with
    // the sizes expected of the fitting below.
    const Place places[] = {
        {form->img, form.get(), Rect(4, 4, 224, 169)},
        {form->original, form.get(), Rect(4, 172, 224, 337)},
        {form->temp, form.get(), Rect(232, 252, 285, 290)},
        {form->saturation, form.get(), Rect(292, 16, 445, 30)},
        {form->lightness, form.get(), Rect(292, 52, 445, 66)},
        {form->contrast, form.get(), Rect(292, 88, 445, 102)},
        {form->SatLab, form.get(), Rect(448, 16, 469, 29)},
        {form->LigLab, form.get(), Rect(448, 52, 469, 65)},
        {form->ConLab, form.get(), Rect(448, 88, 469, 101)},
        {form->Panel1, form.get(), Rect(296, 132, 481, 201)},
        {form->PaintBox1, form->Panel1, Rect(4, 4, 181, 65)},
        {form->Panel2, form.get(), Rect(296, 208, 481, 277)},
        {form->PaintBox2, form->Panel2, Rect(4, 4, 181, 65)},
        {form->BitBtn1, form.get(), Rect(400, 292, 475, 317)},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.Control->Name());
        EXPECT_EQ(p.Control->Parent(), p.Parent);
        EXPECT_EQ(p.Control->BoundsRect(), p.Bounds);
    }
    // Labels that size themselves to their text keep their top-left corner.
    const std::tuple<TLabel*, TPoint, std::string> labels[] = {
        {form->Label1, {232, 16}, "Saturation"}, {form->Label2, {232, 52}, "Brightness"},
        {form->Label3, {232, 88}, "Contrast"},   {form->Label7, {472, 16}, "%"},
        {form->Label8, {472, 52}, "%"},          {form->Label9, {472, 88}, "%"},
        {form->Label4, {232, 140}, "Brightness"}, {form->Label5, {232, 216}, "Saturation"},
        {form->Label6, {304, 324}, "TQuenlix with IJG's libjpeg"},
    };
    for (const auto& [label, at, caption] : labels) {
        SCOPED_TRACE(label->Name());
        EXPECT_EQ(label->Parent(), form.get());
        EXPECT_EQ((TPoint{label->Left(), label->Top()}), at);
        EXPECT_EQ(label->Caption(), caption);
        EXPECT_TRUE(label->AutoSize());
    }
    EXPECT_FALSE(form->Label4->ParentFont());
    EXPECT_EQ(form->Label4->Font()->Color(), clBlack);
    // A fixed box with right-aligned text keeps the digits next to the percent sign: the read-outs
    // end at x = 469 and the % labels start at 472, whether the text is "0" or "-100".
    for (TLabel* readout : {form->SatLab, form->LigLab, form->ConLab}) {
        EXPECT_EQ(readout->Alignment(), taRightJustify);
        EXPECT_FALSE(readout->AutoSize());
    }

    for (TQuenlix* q : {form->img, form->original}) {
        EXPECT_TRUE(q->Border() && q->Center() && q->OverSize());
        EXPECT_EQ(q->ScaleStyle(), ssScale);
        EXPECT_TRUE(q->Visible());
    }
    EXPECT_TRUE(form->temp->Border() && form->temp->Center());
    EXPECT_FALSE(form->temp->OverSize());
    EXPECT_EQ(form->temp->ScaleStyle(), ssScale);
    // temp is the working copy behind the sliders and holds a loaded picture at full size, so it
    // stays hidden.
    EXPECT_FALSE(form->temp->Visible());
    EXPECT_EQ(form->temp->ScaleRatio(), 100);  // the resource sets no JPEG option

    // The two panels take tab positions 0 and 1, so the sliders follow as 2, 3 and 4 in the order
    // of this list, and the close button is 5.
    int order = 2;
    for (TScrollBar* slider : {form->saturation, form->lightness, form->contrast}) {
        EXPECT_EQ(slider->Kind(), sbHorizontal);
        EXPECT_EQ(slider->Min(), -100);
        EXPECT_EQ(slider->Max(), 100);
        EXPECT_EQ(slider->SmallChange(), 1);
        EXPECT_EQ(slider->LargeChange(), 5);
        EXPECT_EQ(slider->TabOrder(), order++);
    }
    EXPECT_EQ(form->Panel1->BorderWidth(), 3);
    EXPECT_EQ(form->Panel1->TabOrder(), 0);
    EXPECT_EQ(form->Panel2->TabOrder(), 1);
    EXPECT_EQ(form->BitBtn1->TabOrder(), 5);
    EXPECT_EQ(form->BitBtn1->Kind(), bkClose);
    EXPECT_EQ(form->BitBtn1->Caption(), "&Close");
    for (TPaintBox* box : {form->PaintBox1, form->PaintBox2}) {
        // Filling the panel explains the boxes' bounds above: a panel is 185 x 69, and an inset of
        // 4 on each side gives Rect(4, 4, 181, 65). BorderWidth accounts for 3 of the 4.
        EXPECT_EQ(box->Align(), alClient);
        EXPECT_EQ(box->Color(), clBtnFace);
        EXPECT_FALSE(box->ParentColor());
    }

    // The item names mislead: Loadpicture1 is the File menu itself, and Loadpicture2 is the
    // command that opens the dialog.
    TMenuItem* bar = form->MainMenu1->Items();
    ASSERT_EQ(bar->Count(), 2);
    EXPECT_EQ(bar->Items(0), form->Loadpicture1);
    EXPECT_EQ(bar->Items(1), form->Effects);
    const std::vector<std::pair<TMenuItem*, std::string>> items = {
        {form->Loadpicture1, "&File"},
        {form->Loadpicture2, "&Load picture"},
        {form->Savepictureas1, "&Save picture as..."},
        {form->N1, "-"},
        {form->Exit1, "&Exit"},
        {form->Effects, "&Effects"},
        {form->FlipHorizontal1, "Flip &horizontal"},
        {form->Flipvertical1, "Flip &vertical"},
        {form->Rotateleft1, "Rotate &left"},
        {form->Rotateright1, "Rotate &right"},
        {form->Togray2, "To &gray"},
        {form->Invert1, "&Invert"},
    };
    for (const auto& [item, caption] : items) EXPECT_EQ(item->Caption(), caption);
    // The separator line counts as an item, which is why File has four and Exit stands at index 3.
    ASSERT_EQ(form->Loadpicture1->Count(), 4);
    EXPECT_EQ(form->Loadpicture1->Items(1), form->Savepictureas1);
    EXPECT_EQ(form->Loadpicture1->Items(3), form->Exit1);
    ASSERT_EQ(form->Effects->Count(), 6);
    EXPECT_EQ(form->Effects->Items(2), form->Rotateleft1);
    EXPECT_EQ(form->Effects->Items(3), form->Rotateright1);
    EXPECT_EQ(form->Effects->Items(5), form->Invert1);
    EXPECT_TRUE(form->N1->IsLine());

    const auto filters = form->OpenDlg->FilterEntries();
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0], (TFilterEntry{"JPEG files", {"*.JPG"}}));
    EXPECT_EQ(filters[1], (TFilterEntry{"BMP files", {"*.BMP"}}));
    EXPECT_EQ(filters[3], (TFilterEntry{"Any file", {"*.*"}}));
    // "Graphic files": every extension the picture loader knows, in both cases.
    EXPECT_EQ(filters[2].Description, "Graphic files");
    for (const std::string& extension : TPicture::FileFormatExtensions()) {
        std::string upper = extension;
        // toupper is undefined for negative values, hence the cast to unsigned char first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& pattern : {"*." + extension, "*." + upper})
            EXPECT_NE(std::find(filters[2].Patterns.begin(), filters[2].Patterns.end(), pattern), filters[2].Patterns.end())
                << pattern;
    }
    // With the searches above, the count leaves no room for extra patterns: 11 extensions, each in
    // lower and upper case, make exactly 22.
    EXPECT_EQ(filters[2].Patterns.size(), 2 * TPicture::FileFormatExtensions().size());
    EXPECT_GE(TPicture::FileFormatExtensions().size(), 11u);  // bmp ... webp, with the JPEG and TIFF names
    EXPECT_EQ(form->OpenDlg->FilterIndex(), 1);
    EXPECT_EQ(form->OpenDlg->DefaultExt(), "*.j");
    EXPECT_EQ(form->OpenDlg->Options(), unsigned(ofHideReadOnly | ofPathMustExist | ofFileMustExist));
    EXPECT_EQ(form->OpenDlg->FileEditStyle(), fsEdit);
    EXPECT_EQ(form->OpenDlg->Title(), "");

    EXPECT_EQ(form->SaveDlg->Owner(), form.get());
    EXPECT_EQ(form->SaveDlg->Title(), "Save picture as");
    EXPECT_EQ(form->SaveDlg->Options(), unsigned(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist));
    // One entry for every format the picture class writes, with all its
    // extensions; the JPEG entry selected, its default extension first.
    const std::vector<TFileFormatInfo> writable = TPicture::WritableFileFormats();
    const auto saveFilters = form->SaveDlg->FilterEntries();
    for (const TFileFormatInfo& format : writable) {
        // Counts instead of searching, so that a format offered by two entries fails just as one
        // that is left out.
        const auto entries = std::count_if(saveFilters.begin(), saveFilters.end(), [&](const TFilterEntry& e) {
            return std::find(e.Patterns.begin(), e.Patterns.end(), "*." + format.Extension) != e.Patterns.end();
        });
        EXPECT_EQ(entries, 1) << format.Extension;
    }
    // Each entry finds itself, so a count of 1 means that no other entry has the same description.
    for (const TFilterEntry& entry : saveFilters)
        EXPECT_EQ(std::count_if(saveFilters.begin(), saveFilters.end(),
                                [&](const TFilterEntry& e) { return e.Description == entry.Description; }),
                  1)
            << entry.Description;
    const int selected = form->SaveDlg->FilterIndex();
    // FilterIndex counts from 1 and the vector from 0. The range is asserted, not just expected,
    // because the next statement indexes with selected - 1 and must not run with a value outside
    // the vector.
    ASSERT_TRUE(selected >= 1 && selected <= static_cast<int>(saveFilters.size()));
    EXPECT_EQ(saveFilters[static_cast<size_t>(selected - 1)].Patterns,
              (std::vector<std::string>{"*.jpg", "*.JPG", "*.jfif", "*.JFIF", "*.jpe", "*.JPE", "*.jpeg", "*.JPEG"}));
    EXPECT_NE(std::find(writable.begin(), writable.end(), TFileFormatInfo{"bmp", "Bitmaps"}), writable.end());
}

// At start temp holds the picture at its own 240 x 180 and original the fitted copy: 240 * 11 / 12
// = 220 and 180 * 11 / 12 = 165. Comparing temp with the file on disk ties the compiled-in picture
// to the one in the resources folder.
TEST_F(Form1Test, StartsWithTheFittedStartUpPicture) {
    const Snapshot temp = Snap(form->temp);
    EXPECT_EQ(temp.Kind, "bitmap");
    EXPECT_EQ(temp.Width, 240);
    EXPECT_EQ(temp.Height, 180);
    EXPECT_EQ(form->temp->Picture()->Bitmap()->PixelFormat(), pf8bit);
    TBitmap file;
    file.LoadFromFile(kResources + "startup.bmp");
    EXPECT_EQ(temp, SnapBitmap(&file));

    EXPECT_EQ(startOriginal.Width, 220);
    EXPECT_EQ(startOriginal.Height, 165);
    EXPECT_EQ(Snap(form->img), startOriginal);
    ExpectStateReset();
    for (TScrollBar* slider : {form->saturation, form->lightness, form->contrast}) EXPECT_EQ(slider->Position(), 0);
    for (TLabel* readout : {form->SatLab, form->LigLab, form->ConLab}) EXPECT_EQ(readout->Caption(), "0");
    ExpectHistogramsShowImg();
}

TEST_F(Form1Test, PrepareImagesFitsWithoutEnlarging) {
    // Results are cut, not rounded: 300 x 100 scaled by 220 / 300 gives a height of 73.3, so 73,
    // and 165 x 220 gives a width of 123.75, so 123. Some come out a pixel under the plain
    // quotient, as 200 x 200 does with 164. The table pins these exact values; a picture that
    // already fits keeps its size.
    const struct {
        int32_t Width, Height, FittedWidth, FittedHeight;
    } cases[] = {
        {240, 180, 220, 165}, {200, 200, 164, 164}, {300, 100, 220, 73},  {221, 165, 219, 164},
        {100, 50, 100, 50},   {220, 165, 220, 165}, {640, 480, 220, 165}, {165, 220, 123, 165},
        {330, 165, 220, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        form->saturation->SetPosition(30);  // the state the fitting resets
        auto source = SolidBitmap(c.Width, c.Height);
        form->PrepareImages(source.get());
        const Snapshot fitted = Snap(form->original);
        EXPECT_EQ(fitted.Width, c.FittedWidth);
        EXPECT_EQ(fitted.Height, c.FittedHeight);
        EXPECT_EQ(Snap(form->img), fitted);
        ExpectStateReset();
        // Fitting clears the record of applied positions but leaves the slider and its read-out
        // where the user put them.
        EXPECT_EQ(form->saturation->Position(), 30);
        EXPECT_EQ(form->SatLab->Caption(), "30");
        ExpectHistogramsShowImg();
        // Back to 0, so that moving to 30 is a real change again in the next pass.
        form->saturation->SetPosition(0);
    }
    // A picture that fits is copied pixel for pixel.
    auto small = SolidBitmap(100, 50);
    form->PrepareImages(small.get());
    Snapshot expected = SnapBitmap(small.get());
    Snapshot fitted = Snap(form->original);
    EXPECT_EQ(fitted.Pixels, expected.Pixels);
}

TEST_F(Form1Test, PrepareImagesOfAnEmptyBitmapFailsAfterTheReset) {
    form->lightness->SetPosition(10);
    // Makes sure there is state to clear; otherwise the reset check below would pass without a
    // reset.
    ASSERT_EQ(form->LastChange(), 2);
    const Snapshot img = Snap(form->img);
    for (auto size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{0, 0}}) {
        TBitmap empty;
        empty.SetSize(size.first, size.second);
        // The scale is a division by the source's width or height, so a zero in either throws. The
        // reset has happened by then, but the pictures have not been touched. Called directly, the
        // exception reaches the test; through the menu it becomes a message, as the icon case in
        // FailedLoadsReportAndKeepTheDisplay shows.
        EXPECT_THROW(form->PrepareImages(&empty), EZeroDivide);
        ExpectStateReset();
        EXPECT_EQ(Snap(form->original), startOriginal);
        EXPECT_EQ(Snap(form->img), img);
    }
}

TEST_F(Form1Test, APictureFittedToNothingLeavesEmptyPicturesAndBoxes) {
    // The short side vanishes when cut to a whole number: 1 x 1000 fitted to a height of 165 would
    // be 0.165 wide, and 1000 x 1 fitted to a width of 220 would be 0.22 high. Unlike an empty
    // source, this is no error.
    for (auto size : {std::pair{1, 1000}, std::pair{1000, 1}}) {
        auto thin = SolidBitmap(size.first, size.second);
        EXPECT_NO_THROW(form->PrepareImages(thin.get()));
        EXPECT_TRUE(form->original->Picture()->Width() == 0 || form->original->Picture()->Height() == 0);
        EXPECT_EQ(Snap(form->img), Snap(form->original));
        ExpectHistogramsShowImg();
        // No curve: nothing in the boxes is drawn in the curve's colour.
        const Snapshot box = BoxPixels(form->PaintBox1);
        EXPECT_EQ(std::count(box.Pixels.begin(), box.Pixels.end(), 0x00FF00u), 0);
        // The sliders keep their positions between passes, so the second pass uses -20: another 20
        // would not be a change. No check follows, since an exception fails the test by itself.
        form->saturation->SetPosition(size.first == 1 ? 20 : -20);  // sliders on an empty picture
        form->lightness->SetPosition(size.first == 1 ? 20 : -20);
        form->contrast->SetPosition(size.first == 1 ? 20 : -20);
    }
}

TEST_F(Form1Test, EachSliderMovedAwayAndBackRestoresTheOriginal) {
    // Pointers to members let one table serve a form that is made anew for each test. The numbers
    // are the values LastChange takes for each slider.
    const struct {
        TScrollBar* TForm1::*Slider;
        int LastChange;
    } sliders[] = {{&TForm1::saturation, 1}, {&TForm1::lightness, 2}, {&TForm1::contrast, 3}};
    for (const auto& s : sliders) {
        TScrollBar* slider = form.get()->*s.Slider;
        SCOPED_TRACE(slider->Name());
        slider->SetPosition(-35);
        EXPECT_EQ(form->LastChange(), s.LastChange);
        EXPECT_NE(Snap(form->img), startOriginal);
        ExpectHistogramsShowImg();
        slider->SetPosition(0);
        // An exact match is possible because img is rebuilt from the original. Undoing an
        // adjustment on the pixels would lose whatever had been clipped or rounded.
        EXPECT_EQ(Snap(form->img), startOriginal);
        EXPECT_EQ(Snap(form->original), startOriginal);
        ExpectHistogramsShowImg();
    }
}

TEST_F(Form1Test, ReadoutsFollowTheirSliderToBothEnds) {
    form->saturation->SetPosition(-100);
    EXPECT_EQ(form->SatLab->Caption(), "-100");
    form->lightness->SetPosition(100);
    EXPECT_EQ(form->LigLab->Caption(), "100");
    form->contrast->SetPosition(-5);
    EXPECT_EQ(form->ConLab->Caption(), "-5");
    form->contrast->SetPosition(500);  // clamped to the end
    EXPECT_EQ(form->ConLab->Caption(), "100");
    EXPECT_EQ(form->SatLab->Caption(), "-100");
    EXPECT_EQ(form->LigLab->Caption(), "100");
    // Adjusted takes saturation, contrast, lightness in that order, which is not the order of the
    // sliders on the window.
    EXPECT_EQ(Snap(form->img), Adjusted(form->original, -100, 100, 100));
}

TEST_F(Form1Test, SlidersAlwaysShowAllThreeAdjustmentsOfTheOriginal) {
    // Each step: the slider moved, the positions after it, what the working copy
    // holds then (adjustments of the original), and FLastChange.
    TQuenlix* const orig = form->original;
    form->saturation->SetPosition(-40);
    EXPECT_EQ(form->LastChange(), 1);
    EXPECT_EQ(Snap(form->img), Adjusted(orig, -40, 0, 0));

    form->lightness->SetPosition(30);
    EXPECT_EQ(form->LastChange(), 2);
    // The adjustments build on each other in the order saturation, contrast, lightness, and temp
    // holds those that come before the slider being moved. For lightness that is saturation and
    // contrast, the latter still 0 here.
    EXPECT_EQ(Snap(form->temp), Adjusted(orig, -40, 0, 0));
    EXPECT_EQ(Snap(form->img), Adjusted(orig, -40, 0, 30));

    form->contrast->SetPosition(25);
    EXPECT_EQ(form->LastChange(), 3);
    // For contrast, temp holds saturation alone. Both contrast 25 and lightness 30 are then
    // applied on the way to img.
    EXPECT_EQ(Snap(form->temp), Adjusted(orig, -40, 0, 0));
    EXPECT_EQ(Snap(form->img), Adjusted(orig, -40, 25, 30));

    form->lightness->SetPosition(10);
    EXPECT_EQ(form->LastChange(), 2);
    // Moving lightness again rebuilds temp, this time with contrast 25 in it, since contrast was
    // the last slider moved.
    EXPECT_EQ(Snap(form->temp), Adjusted(orig, -40, 25, 0));
    EXPECT_EQ(Snap(form->img), Adjusted(orig, -40, 25, 10));
    ExpectHistogramsShowImg();
    EXPECT_EQ(form->LastSaturation(), -40);
    EXPECT_EQ(form->LastContrast(), 25);
    EXPECT_EQ(form->LastLightness(), 10);
}

TEST_F(Form1Test, TheWorkingCopyIsReusedUntilAnotherSliderMoves) {
    form->lightness->SetPosition(5);
    // Mark the working copy: a rebuild would wipe the mark, a reuse carries it on.
    form->temp->Picture()->Bitmap()->Canvas()->SetPixels(0, 0, clRed);
    form->lightness->SetPosition(0);  // brightness 0: img is the working copy itself
    // Red comes through unchanged only if img was taken from the marked copy with no adjustment on
    // top.
    EXPECT_EQ(form->img->Picture()->Bitmap()->Canvas()->Pixels(0, 0), clRed);

    form->contrast->SetPosition(5);
    form->temp->Picture()->Bitmap()->Canvas()->SetPixels(0, 0, clRed);
    form->contrast->SetPosition(0);
    EXPECT_EQ(form->img->Picture()->Bitmap()->Canvas()->Pixels(0, 0), clRed);

    form->lightness->SetPosition(1);  // another slider: rebuilt from the original
    form->lightness->SetPosition(0);
    // Contrast was the last slider moved, so the first lightness step rebuilt temp and wiped the
    // mark. Had temp been reused, the red pixel would show here.
    EXPECT_EQ(Snap(form->img), startOriginal);
}

TEST_F(Form1Test, NothingHappensWhenNoPositionDiffersFromTheLastApplied) {
    form->saturation->SetPosition(20);
    // The mark sits in img itself, so any rebuild of img, even one with equal positions, would
    // remove it.
    form->img->Picture()->Bitmap()->Canvas()->SetPixels(0, 0, clRed);
    form->saturation->OnChange(form->saturation);  // a change event without a change
    form->lightness->OnChange(form->lightness);
    EXPECT_EQ(form->img->Picture()->Bitmap()->Canvas()->Pixels(0, 0), clRed);
    // Even the lightness event leaves this at 1. That works because the saturation change recorded
    // all three positions, so lightness 0 no longer differs from the last one applied.
    EXPECT_EQ(form->LastChange(), 1);
}

TEST_F(Form1Test, EffectsTwiceUndoThemselvesAndLeaveTheRestAlone) {
    // Moving contrast first puts temp to use and gives LastChange a value, so that the checks at
    // the end can show that effects leave both alone.
    form->contrast->SetPosition(15);
    const Snapshot before = Snap(form->img);
    const Snapshot box1 = BoxPixels(form->PaintBox1);
    const Snapshot temp = Snap(form->temp);
    for (TMenuItem* item : {form->FlipHorizontal1, form->Flipvertical1, form->Invert1}) {
        SCOPED_TRACE(item->Name());
        item->Click();
        EXPECT_NE(Snap(form->img), before);
        EXPECT_EQ(BoxPixels(form->PaintBox1), box1);  // boxes are not redrawn by effects
        item->Click();
        EXPECT_EQ(Snap(form->img), before);
    }
    // Gray comes last and is clicked once, because it cannot be undone and would spoil the
    // comparison with before for the others.
    form->Togray2->Click();
    EXPECT_NE(Snap(form->img), before);
    EXPECT_EQ(BoxPixels(form->PaintBox1), box1);
    EXPECT_EQ(Snap(form->original), startOriginal);
    EXPECT_EQ(Snap(form->temp), temp);
    EXPECT_EQ(form->LastChange(), 3);
    EXPECT_EQ(form->LastContrast(), 15);
}

TEST_F(Form1Test, AnEffectIsLostAtTheNextAppliedSliderChange) {
    form->Togray2->Click();
    form->FlipHorizontal1->Click();
    form->saturation->SetPosition(12);
    EXPECT_EQ(Snap(form->img), Adjusted(form->original, 12, 0, 0));
    form->Invert1->Click();
    form->lightness->SetPosition(-12);
    // Inverting changed img only. Lightness starts from a copy rebuilt from the original, so the
    // saturation of 12 is kept and the inversion is not.
    EXPECT_EQ(Snap(form->img), Adjusted(form->original, 12, 0, -12));
}

TEST_F(Form1Test, LoadingTheStartUpBitmapAgainShowsTheStartUpDisplay) {
    form->saturation->SetPosition(50);
    form->lightness->SetPosition(-20);
    Load(kResources + "startup.bmp");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Snap(form->original), startOriginal);
    EXPECT_EQ(Snap(form->img), startOriginal);  // no adjustment until the next change
    ExpectStateReset();
    EXPECT_EQ(form->saturation->Position(), 50);
    EXPECT_EQ(form->SatLab->Caption(), "50");
    EXPECT_EQ(form->LigLab->Caption(), "-20");
    ExpectHistogramsShowImg();
    // The next change applies all three positions.
    form->contrast->SetPosition(7);
    // Only contrast moved, yet 50 and -20 are applied as well: the sliders kept those positions
    // through the load.
    EXPECT_EQ(Snap(form->img), Adjusted(form->original, 50, 7, -20));
}

TEST_F(Form1Test, LoadingALargeJpegFitsIt) {
    TJPEGBitmap jpeg;
    jpeg.SetSize(640, 480);
    jpeg.Canvas()->Brush()->SetColor(clNavy);
    jpeg.Canvas()->FillRect(Rect(0, 0, 640, 480));
    jpeg.Canvas()->Brush()->SetColor(clYellow);
    jpeg.Canvas()->FillRect(Rect(100, 100, 400, 300));
    const std::string path = (dir / "large.jpg").string();
    jpeg.SaveToFile(path);

    form->lightness->SetPosition(40);
    Load(path);
    EXPECT_TRUE(messages.empty());
    // temp keeps the loaded picture at full size; only original and img are fitted. JPEG is lossy,
    // so the test compares sizes and the copies with each other, not with the colours drawn.
    EXPECT_EQ(form->temp->Picture()->Width(), 640);
    EXPECT_EQ(form->temp->Picture()->Height(), 480);
    const Snapshot fitted = Snap(form->original);
    EXPECT_EQ(fitted.Width, 220);
    EXPECT_EQ(fitted.Height, 165);
    EXPECT_EQ(Snap(form->img), fitted);
    ExpectStateReset();
    ExpectHistogramsShowImg();
}

TEST_F(Form1Test, FailedLoadsReportAndKeepTheDisplay) {
    std::string notJpeg(600, '\x5A');
    // The icon is the one case that loads but fails later: taken as a bitmap it is empty, so the
    // fitting resets the state and then throws. The others fail while reading, before temp or the
    // state is touched. The truncated JPEG states its length of 10 because its header contains a
    // zero byte, at which a plain literal would end.
    const struct {
        const char* Name;
        std::string File;     // created with Contents unless empty
        std::string Contents;
        const char* Message;  // followed by the path
        bool StateReset;      // the fitting ran (and failed)
        bool TempKept;        // temp still holds the working copy
    } cases[] = {
        {"icon", "icon.ico", "", "Error reading ", true, false},
        {"text file", "notes.txt", "not a picture\n", "Error reading ", false, true},
        {"missing bitmap", "missing.bmp", "", "Error reading ", false, true},
        {"missing JPEG", "missing.JPG", "", "Can't open ", false, true},
        {"broken JPEG", "broken.jpg", notJpeg, "Error reading ", false, true},
        {"truncated JPEG", "cut.JPG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "Error reading ", false, true},
        {"damaged bitmap", "bad.bmp", "BM\x10\x00\x00\x00garbage", "Error reading ", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = (dir / c.File).string();
        // The icon also has empty Contents, so it must be tested for first. For the missing files
        // neither branch runs and the path leads nowhere.
        if (c.File == "icon.ico") fs::copy_file(kResources + "quenlix.ico", path, fs::copy_options::overwrite_existing);
        else if (!c.Contents.empty()) path = WriteFile(c.File, c.Contents);

        form->saturation->SetPosition(10);
        form->contrast->SetPosition(-10);  // the working copy in use
        // Every pass has to start with contrast as the last change, or the unchanged value
        // expected after a failed load would prove nothing.
        ASSERT_EQ(form->LastChange(), 3);
        const Snapshot img = Snap(form->img);
        const Snapshot original = Snap(form->original);
        const Snapshot temp = Snap(form->temp);
        const Snapshot box2 = BoxPixels(form->PaintBox2);
        messages.clear();

        Load(path);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.Message + path);
        EXPECT_EQ(messages[0].Type, mtWarning);
        EXPECT_EQ(messages[0].Buttons, unsigned(mbOK));
        EXPECT_EQ(messages[0].HelpCtx, 0);
        EXPECT_EQ(Snap(form->img), img);
        EXPECT_EQ(Snap(form->original), original);
        EXPECT_EQ(BoxPixels(form->PaintBox2), box2);
        if (c.StateReset) {
            ExpectStateReset();
        } else {
            EXPECT_EQ(form->LastChange(), 3);
            EXPECT_EQ(form->LastContrast(), -10);
        }
        if (c.TempKept) {
            EXPECT_EQ(Snap(form->temp), temp);
        } else {
            // The icon was replaced by an empty bitmap when taken as a bitmap.
            EXPECT_EQ(Snap(form->temp).Kind, "bitmap");
            EXPECT_EQ(form->temp->Picture()->Width(), 0);
        }
        // The window carries on: the next slider change works from the original.
        form->contrast->SetPosition(-11);
        // -11 and not -10, so that the position differs from the one applied before the load.
        // Saturation 10 must show as well, also in the case where the state was reset.
        EXPECT_EQ(Snap(form->img), Adjusted(form->original, 10, -11, 0));
        // Returns both sliders to 0, so that the moves to 10 and -10 are changes again in the next
        // pass.
        form->saturation->SetPosition(0);
        form->contrast->SetPosition(0);
    }
}

TEST_F(Form1Test, CancellingTheDialogChangesNothing) {
    // Gives the working copy and the record values other than those at start, so that a load that
    // wrongly went ahead would show.
    form->lightness->SetPosition(33);
    const Snapshot img = Snap(form->img);
    const Snapshot temp = Snap(form->temp);
    Load(std::nullopt);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Snap(form->img), img);
    EXPECT_EQ(Snap(form->temp), temp);
    EXPECT_EQ(Snap(form->original), startOriginal);
    EXPECT_EQ(form->LastChange(), 2);
    EXPECT_EQ(form->LastLightness(), 33);
}

TEST_F(Form1Test, CloseButtonAndFileExitCloseTheWindow) {
    // The two lambdas have different types; the unary plus turns each into a plain function
    // pointer, so that the list has a single element type. This works only while they capture
    // nothing.
    for (auto click : {+[](TForm1& F) { F.BitBtn1->Click(); }, +[](TForm1& F) { F.Exit1->Click(); }}) {
        // Closing hides the window and leaves the form object alive, so the second pass can show
        // it again.
        form->Show();
        ASSERT_TRUE(form->Visible());
        click(*form);
        EXPECT_FALSE(form->Visible());
    }
}

TEST_F(Form1Test, PaintHandlersRedrawTheBoxesFromImg) {
    form->Togray2->Click();  // img changes; the boxes still show the picture before
    // Without this check the last one could pass even if painting did nothing. Box 2 suits it
    // because turning to gray changes the saturation histogram.
    EXPECT_NE(BoxPixels(form->PaintBox2), Histogram(form->img, 2, form->PaintBox2));
    // The boxes draw on their panel's surface, so it is the panel that gets painted, and its
    // boxes' handlers run with it.
    form->Panel1->PaintRegion(form->Panel1->ClientRect());
    form->Panel2->PaintRegion(form->Panel2->ClientRect());
    ExpectHistogramsShowImg();
}

}  // namespace
