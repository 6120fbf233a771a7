// The demo beyond its first design, headless: the rotations, File, Save
// picture as (the picture `img` shows, written at the arrived picture's size),
// a picture named on the command line and files dropped on the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Snapshot.h"
#include "app/Unit1.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/jpeg/JPEGBitmap.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// A picture whose every pixel differs from its neighbours, so that any turn,
// flip or lost row shows.
void Paint(TBitmap& Bitmap, int32_t Width, int32_t Height) {
    Bitmap.SetSize(Width, Height);
    TBitmapImage* image = Bitmap.MutableImage();
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* row = image->ScanLine(y);
        for (int32_t x = 0; x < Width; ++x) {
            row[4 * x] = static_cast<uint8_t>(x * 3 + y);
            row[4 * x + 1] = static_cast<uint8_t>(y * 5);
            row[4 * x + 2] = static_cast<uint8_t>(x ^ (y * 7));
            row[4 * x + 3] = 0;
        }
    }
}

// The picture in a file, as loaded by the picture class.
Snapshot Saved(const std::string& Path) {
    TBitmap bitmap;
    bitmap.LoadFromFile(Path);
    return SnapBitmap(&bitmap);
}

// A snapshot fitted as PrepareImages fits an arriving picture.
Snapshot FittedLikeOriginal(const std::string& Path) {
    TBitmap source;
    source.LoadFromFile(Path);
    const TPoint size = FittedSize(220, 165, source.Width(), source.Height());
    TBitmap fitted;
    fitted.SetSize(size.X, size.Y);
    fitted.Canvas()->StretchDraw(Rect(0, 0, size.X, size.Y), &source);
    return SnapBitmap(&fitted);
}

// The width and height a BMP file's header gives (bottom-up: positive height).
std::pair<int32_t, int32_t> BmpSize(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    int32_t width = 0, height = 0;
    std::memcpy(&width, header + 18, 4);
    std::memcpy(&height, header + 22, 4);
    return {width, height};
}

std::string ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Form1SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->OnException = [](TObject*, const std::exception& E) {
            ADD_FAILURE() << "exception out of an event handler: " << E.what();
        };
        FSavedMessages = SetMessageDlgHandler(
            [this](const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx) {
                messages.push_back(Msg);
                if (Buttons == unsigned(mbOK)) {
                    EXPECT_EQ(Type, mtWarning);
                    EXPECT_EQ(HelpCtx, 0);
                    return static_cast<int>(mrOk);
                }
                return replace;
            });
        FSavedOpen = TOpenDialog::SetAnswerHook([this](const TOpenDialog&) { return std::optional(toOpen); });
        FSavedSave = TSaveDialog::SetAnswerHook([this](const TSaveDialog& Dialog) -> std::optional<std::string> {
            EXPECT_EQ(&Dialog, form->SaveDlg);
            if (saveAnswers.empty()) return std::nullopt;
            std::optional<std::string> answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        });
        dir = fs::path(testing::TempDir()) / ("form1-save-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        form = std::make_unique<TForm1>(nullptr);
        form->DoCreate();
    }

    void TearDown() override {
        form.reset();
        TSaveDialog::SetAnswerHook(FSavedSave);
        TOpenDialog::SetAnswerHook(FSavedOpen);
        SetMessageDlgHandler(FSavedMessages);
        Application->OnException = nullptr;
        fs::remove_all(dir);
    }

    std::string Path(const std::string& Name) const { return (dir / Name).string(); }

    // A BMP file of Width x Height made for the test.
    std::string PictureFile(const std::string& Name, int32_t Width, int32_t Height) {
        TBitmap bitmap;
        Paint(bitmap, Width, Height);
        bitmap.SaveToFile(Path(Name));
        return Path(Name);
    }

    void Load(const std::string& File) {
        toOpen = File;
        form->Loadpicture2->Click();
    }

    // File, Save picture as, answering the dialog with File.
    void SaveAs(const std::string& File) {
        saveAnswers = {File};
        form->Savepictureas1->Click();
    }

    std::unique_ptr<TForm1> form;
    fs::path dir;
    std::vector<std::string> messages;
    int replace = mrYes;  // the answer to the question before a file is replaced
    std::string toOpen;
    std::deque<std::optional<std::string>> saveAnswers;

private:
    TMessageDlgHandler FSavedMessages;
    TOpenDialog::TAnswerHook FSavedOpen;
    TSaveDialog::TAnswerHook FSavedSave;
};

TEST_F(Form1SaveTest, RotationsTurnImgAndEachUndoesTheOther) {
    const Snapshot start = Snap(form->img);
    form->Rotateright1->Click();
    const Snapshot right = Snap(form->img);
    ASSERT_EQ(right.Width, 165);
    ASSERT_EQ(right.Height, 220);
    // Turned clockwise: the left column, bottom up, becomes the top row.
    for (int32_t x = 0; x < 165; x += 41)
        EXPECT_EQ(right.Pixels[static_cast<size_t>(x)], start.Pixels[static_cast<size_t>((164 - x) * 220)]) << x;
    form->Rotateleft1->Click();
    EXPECT_EQ(Snap(form->img), start);

    for (int i = 0; i < 3; ++i) form->Rotateleft1->Click();
    EXPECT_EQ(Snap(form->img), right);  // a right turn is three left turns
    EXPECT_EQ(Snap(form->original).Width, 220);

    // Like the other effects, a turn lasts until the next applied slider change.
    form->saturation->SetPosition(10);
    EXPECT_EQ(Snap(form->img), Adjusted(form->original, 10, 0, 0));
}

TEST_F(Form1SaveTest, TheRecordFollowsWhatImgHolds) {
    using S = TImgEdits::TSliders;
    EXPECT_FALSE(form->ImgEdits().Sliders());
    form->FlipHorizontal1->Click();
    form->Rotateright1->Click();
    EXPECT_EQ(form->ImgEdits().Effects(), (std::vector<TImgEffect>{efFlipHorizontal, efRotateRight}));

    form->saturation->SetPosition(20);  // rebuilds img: the effects are gone
    form->Togray2->Click();
    form->contrast->SetPosition(-5);
    form->Invert1->Click();
    form->lightness->SetPosition(8);
    form->Flipvertical1->Click();
    form->Rotateleft1->Click();
    EXPECT_EQ(form->ImgEdits().Sliders(), (S{20, -5, 8}));
    EXPECT_EQ(form->ImgEdits().Effects(), (std::vector<TImgEffect>{efFlipVertical, efRotateLeft}));

    form->lightness->OnChange(form->lightness);  // no position changed: img is kept, so is the record
    EXPECT_EQ(form->ImgEdits().Effects().size(), 2u);

    // An arriving picture is shown without adjustment, the sliders where they stand.
    Load(PictureFile("arrived.bmp", 50, 40));
    EXPECT_FALSE(form->ImgEdits().Sliders());
    EXPECT_TRUE(form->ImgEdits().Effects().empty());

    // A load that fails leaves img, and the record, as they were.
    form->Invert1->Click();
    Load(Path("missing.bmp"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(form->ImgEdits().Effects(), (std::vector<TImgEffect>{efInvert}));
}

TEST_F(Form1SaveTest, ColourEditsSavedAtFullSizeFitToWhatImgShows) {
    // Each slider last, since each has its own route to img.
    const struct {
        const char* Name;
        TScrollBar* TForm1::*Last;
        bool Gray, Invert;
    } cases[] = {
        {"saturation last, gray", &TForm1::saturation, true, false},
        {"brightness last (working copy), invert", &TForm1::lightness, false, true},
        {"contrast last (working copy), gray and invert", &TForm1::contrast, true, true},
    };
    const std::string input = PictureFile("in.bmp", 640, 480);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(input);
        form->saturation->SetPosition(35);
        form->lightness->SetPosition(-20);
        form->contrast->SetPosition(25);
        (form.get()->*c.Last)->SetPosition((form.get()->*c.Last)->Position() + 7);
        if (c.Gray) form->Togray2->Click();
        if (c.Invert) form->Invert1->Click();

        const std::string output = Path("out" + std::to_string(n++) + ".bmp");
        SaveAs(output);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(BmpSize(output), std::make_pair(640, 480));
        EXPECT_EQ(FittedLikeOriginal(output), Snap(form->img));
    }
    // Nothing applied: the saved picture is the loaded one.
    Load(input);
    SaveAs(Path("same.bmp"));
    EXPECT_EQ(Saved(Path("same.bmp")), Saved(input));
}

TEST_F(Form1SaveTest, FlipsAndTurnsSavedAtFullSizeUndoToTheColourEditsAlone) {
    const std::string input = PictureFile("in.bmp", 300, 200);
    Load(input);
    form->saturation->SetPosition(-30);
    form->lightness->SetPosition(12);
    form->FlipHorizontal1->Click();
    form->Rotateright1->Click();
    form->Invert1->Click();
    form->Flipvertical1->Click();
    form->Rotateright1->Click();
    form->Rotateright1->Click();

    SaveAs(Path("turned.bmp"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(BmpSize(Path("turned.bmp")), std::make_pair(200, 300));

    // Back: the turns and flips undone in reverse order.
    TQuenlix back(nullptr);
    back.Picture()->LoadFromFile(Path("turned.bmp"));
    back.RotateCounterClockwise();
    back.RotateCounterClockwise();
    back.FlipVertical();
    back.RotateCounterClockwise();
    back.FlipHorizontal();
    // The colour operations alone, on the picture as loaded.
    TQuenlix expected(nullptr);
    expected.Picture()->LoadFromFile(input);
    expected.Picture()->Bitmap()->SetPixelFormat(pf32bit);
    expected.AdjustImage(-30, 0, 12);
    expected.Invert();
    EXPECT_EQ(Snap(&back), Snap(&expected));
}

TEST_F(Form1SaveTest, AJpegNameWritesAJpegOfTheFullSize) {
    Load(PictureFile("in.bmp", 320, 96));
    form->Rotateleft1->Click();
    SaveAs(Path("photo"));  // no extension: the selected entry's, JPEG
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(fs::exists(Path("photo.jpg")));
    EXPECT_EQ(ReadAll(Path("photo.jpg")).substr(0, 3), "\xFF\xD8\xFF");
    TJPEGBitmap jpeg;
    jpeg.LoadFromFile(Path("photo.jpg"));
    EXPECT_EQ(jpeg.Width(), 96);
    EXPECT_EQ(jpeg.Height(), 320);
}

TEST_F(Form1SaveTest, ALargePhotoTurnedRightIsSavedUpright) {
    TJPEGBitmap photo;
    photo.SetSize(5120, 2880);
    photo.Canvas()->Brush()->SetColor(clTeal);
    photo.Canvas()->FillRect(Rect(0, 0, 5120, 2880));
    photo.SaveToFile(Path("photo.jpg"));

    Load(Path("photo.jpg"));
    ASSERT_TRUE(messages.empty());
    form->Rotateright1->Click();
    EXPECT_EQ(form->img->Picture()->Width(), 123);  // the turned 220 x 123 fitted copy
    SaveAs(Path("upright.bmp"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(BmpSize(Path("upright.bmp")), std::make_pair(2880, 5120));
}

TEST_F(Form1SaveTest, AFailedLoadKeepsTheFullSizePictureToSave) {
    const std::string input = PictureFile("in.bmp", 300, 200);
    Load(input);
    std::ofstream(Path("cut.jpg"), std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    std::ofstream(Path("bad.bmp"), std::ios::binary) << "BM garbage";
    for (const char* broken : {"cut.jpg", "bad.bmp"}) {
        SCOPED_TRACE(broken);
        messages.clear();
        Load(Path(broken));
        EXPECT_EQ(messages.size(), 1u);
        SaveAs(Path(std::string(broken) + ".bmp"));
        EXPECT_EQ(Saved(Path(std::string(broken) + ".bmp")), Saved(input));
    }
}

TEST_F(Form1SaveTest, AReplacementRefusedLeavesTheOldFile) {
    std::ofstream(Path("old.bmp")) << "old";
    replace = mrNo;
    saveAnswers = {Path("old.bmp"), std::nullopt};  // No, then the dialog cancelled
    form->Savepictureas1->Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Path("old.bmp") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadAll(Path("old.bmp")), "old");

    messages.clear();
    replace = mrYes;
    SaveAs(Path("old.bmp"));
    EXPECT_EQ(messages.size(), 1u);  // the question, no failure
    EXPECT_EQ(BmpSize(Path("old.bmp")), std::make_pair(240, 180));  // the start-up picture at its size
}

TEST_F(Form1SaveTest, AWriteFailureIsReportedAndChangesNothing) {
    fs::create_directories(Path("taken.bmp"));  // a folder where the file would go
    std::ofstream(Path("keep.xyz")) << "kept";
    const std::string cases[] = {Path("missing/out.bmp"), Path("taken.bmp"), Path("keep.xyz")};
    form->contrast->SetPosition(30);
    form->Rotateright1->Click();
    const Snapshot img = Snap(form->img);
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        messages.clear();
        SaveAs(target);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Error writing " + target);
        EXPECT_EQ(Snap(form->img), img);
    }
    EXPECT_FALSE(fs::exists(Path("missing")));
    EXPECT_TRUE(fs::is_directory(Path("taken.bmp")));
    EXPECT_EQ(ReadAll(Path("keep.xyz")), "kept");
    // No temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
    EXPECT_EQ(form->ImgEdits().Effects(), (std::vector<TImgEffect>{efRotateRight}));
}

TEST_F(Form1SaveTest, APictureNamedAtStartIsLoadedWhenTheWindowShows) {
    const std::string file = PictureFile("start.bmp", 330, 165);
    form->OpenWhenShown(file);
    EXPECT_EQ(Snap(form->original).Width, 220);  // not before the window shows
    EXPECT_EQ(Snap(form->original).Height, 165);
    form->Show();
    EXPECT_EQ(Snap(form->original), FittedLikeOriginal(file));
    EXPECT_EQ(Snap(form->img), Snap(form->original));
    form->Hide();
    form->Show();  // once only
    EXPECT_TRUE(messages.empty());

    // A file that cannot be read: the same message as Load picture gives.
    auto other = std::make_unique<TForm1>(nullptr);
    other->DoCreate();
    const Snapshot start = Snap(other->original);
    other->OpenWhenShown(Path("notes.txt"));
    std::ofstream(Path("notes.txt")) << "not a picture";
    other->Show();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading " + Path("notes.txt"));
    EXPECT_EQ(Snap(other->original), start);
}

TEST_F(Form1SaveTest, TheFirstOfTheFilesDroppedIsLoaded) {
    const std::string first = PictureFile("first.bmp", 100, 80);
    const std::string second = PictureFile("second.bmp", 60, 60);
    form->DropFiles({first, second});
    EXPECT_EQ(Snap(form->original), Saved(first));
    EXPECT_TRUE(messages.empty());

    form->DropFiles({Path("gone.bmp")});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading " + Path("gone.bmp"));
    EXPECT_EQ(Snap(form->original), Saved(first));
}

}  // namespace
