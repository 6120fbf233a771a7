// TQuenlix::LoadFromFile and TQuenlix::LoadJPEGFile on real files.
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "JpegTestSupport.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/jpeg/EJPEGError.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

// A control on a white parent that records, at each of its paints, how many rows
// from the top show the (black) image rather than the white of a fresh bitmap.
class TRecordingQuenlix : public TQuenlix {
public:
    using TQuenlix::TQuenlix;
    // One entry is added per paint, at the same index as in PaintedCorner, so a test can check
    // both the number of paints and how far the image had come at each.
    std::vector<int32_t> PaintedRows;
    std::vector<uint32_t> PaintedCorner;

protected:
    // The inherited Paint runs first, so the parent's surface already holds this paint's result
    // when it is read back. Column 0 is followed down from the top while its blue byte stays below
    // 128, which allows for JPEG black that is not exactly 0. The count stops at the control's
    // height, so a black image of 200 rows or more would read as 200 in the default scene.
    void Paint() override {
        TQuenlix::Paint();
        const TBitmapImage* surface = Parent()->Surface();
        int32_t rows = 0;
        while (rows < Height() && (surface->GetRGB(0, rows) & 0xFF) < 128) ++rows;
        PaintedRows.push_back(rows);
        // The mask drops the top byte, so the entry compares directly with a 0xRRGGBB value such
        // as 0xFF0000 for red.
        PaintedCorner.push_back(surface->GetRGB(0, 0) & 0xFFFFFF);
    }
};

// A control of class TControl on a white parent, both of one size.
template <typename TControl>
struct TSceneOf {
    // The parent is declared before the control because members are destroyed in reverse order:
    // the control goes first, while the parent it was attached to still exists.
    TWinControl parent{nullptr};
    TControl control{nullptr};

    // The white parent is what makes row counting work: where the control draws no image, the
    // surface stays bright and ends the run of dark rows. The control is attached last, once both
    // have their bounds and the parent its colour.
    explicit TSceneOf(int32_t width = 200, int32_t height = 200) {
        parent.SetBounds(0, 0, width, height);
        parent.SetColor(clWhite);
        control.SetBounds(0, 0, width, height);
        control.SetParent(&parent);
    }
};
using Scene = TSceneOf<TRecordingQuenlix>;

using ::RgbOf;
// The picture has to hold a TBitmap or a class derived from it: for an empty picture or another
// kind of graphic the cast gives null, which is dereferenced here. The using declaration above
// keeps the global overloads visible, since a function of the same name in this namespace would
// otherwise hide them.
TRgbImage RgbOf(TPicture& Picture) { return RgbOf(*dynamic_cast<const TBitmap*>(Picture.Graphic())); }

// Builds the graphic pixel by pixel, packing the three bytes as 0xRRGGBB: 255, 0, 0 becomes
// 0xFF0000. The bitmap is local and gone on return, so callers read the pixels back through the
// control's picture.
void SetPicture(TQuenlix& Control, const TRgbImage& Image) {
    TBitmap bitmap;
    bitmap.SetSize(Image.Width, Image.Height);
    for (int32_t y = 0; y < Image.Height; ++y) {
        for (int32_t x = 0; x < Image.Width; ++x) {
            const uint8_t* p = Image.At(x, y);
            bitmap.MutableImage()->SetRGB(x, y, uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    }
    Control.Picture()->SetGraphic(&bitmap);
}

// Records message boxes instead of showing them.
class TMessageRecorder {
public:
    // The handler captures this, so the recorder must stay at one address and outlive each message
    // box raised while it is installed. The destructor puts the earlier handler back, which also
    // makes nested recorders unwind correctly as long as the last one made is destroyed first.
    TMessageRecorder() {
        FPrevious = SetMessageDlgHandler([this](const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int) {
            Messages.push_back(Msg);
            Types.push_back(Type);
            ButtonSets.push_back(Buttons);
            // The cursor is read inside the call because a load puts it back before returning; a
            // test looking afterwards would see just the default one.
            CursorDuring = Screen->Cursor();
            // Answers as if the user had pressed OK, so the calling code carries on without
            // waiting.
            return static_cast<int>(mrOk);
        });
    }
    ~TMessageRecorder() { SetMessageDlgHandler(FPrevious); }
    std::vector<std::string> Messages;
    std::vector<TMsgDlgType> Types;
    std::vector<TMsgDlgButtons> ButtonSets;
    TCursor CursorDuring = crDefault;

private:
    TMessageDlgHandler FPrevious;
};

TEST(QuenlixJpegLoad, ScaleRatioReducesByEighthsQuartersAndHalves) {
    TTempDir dir;
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(1000, 750));
    WriteFile(dir.Path("photo.jpg"), jpeg);
    struct Case {
        int ratio, width, height, denominator;
    };
    for (const Case& c : {Case{0, 125, 94, 8}, Case{12, 125, 94, 8}, Case{13, 250, 188, 4}, Case{25, 250, 188, 4},
                          Case{26, 500, 375, 2}, Case{50, 500, 375, 2}, Case{51, 1000, 750, 1},
                          Case{100, 1000, 750, 1}}) {
        TQuenlix control(nullptr);
        control.SetScaleRatio(static_cast<Interval100>(c.ratio));
        ASSERT_TRUE(control.LoadJPEGFile(dir.Path("photo.jpg")));
        EXPECT_EQ(control.Picture()->Width(), c.width) << c.ratio;
        EXPECT_EQ(control.Picture()->Height(), c.height) << c.ratio;
        // Pixels are compared for one ratio at an eighth and one at a half; the remaining ratios
        // are checked by size alone.
        if (c.ratio == 12 || c.ratio == 50) {
            EXPECT_EQ(RgbOf(*control.Picture()).Rgb, DecodePlain(jpeg, c.denominator, false).Rgb) << c.ratio;
        }
    }
}

// The expected pixels come from a plain decode given the same smoothing flag, so the setting has
// to reach the decoder unchanged. A new control for each flag keeps one load from influencing the
// next.
TEST(QuenlixJpegLoad, DecodesLikeLibjpegWithOrWithoutBlockSmoothing) {
    TTempDir dir;
    for (TJpegKind kind : {TJpegKind::Baseline, TJpegKind::Progressive, TJpegKind::Gray}) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(45, 29), kind);
        WriteFile(dir.Path("photo.jpg"), jpeg);
        for (bool smoothing : {false, true}) {
            TQuenlix control(nullptr);
            control.SetBlockSmoothing(smoothing);
            control.LoadJPEGFile(dir.Path("photo.jpg"));
            EXPECT_EQ(RgbOf(*control.Picture()).Rgb, DecodePlain(jpeg, 1, smoothing).Rgb)
                << static_cast<int>(kind) << " " << smoothing;
        }
    }
}

TEST(QuenlixJpegLoad, EndsWithTheBytesTheDibCallsWrite) {
    // Every byte of the bitmap, X bytes included, is what writing the decoded rows
    // as a 24-bit DIB into it gives, at every scale, with and without progress.
    TTempDir dir;
    const uint8_t ink[4] = {30, 200, 90, 40};
    struct Case {
        int32_t width, height, ratio;
    };
    std::vector<Case> cases;
    // The small sizes load unreduced. The three cases after them use 131 x 67, which no reduction
    // divides evenly: a half gives 66 x 34, a quarter 33 x 17 and an eighth 17 x 9, so rounding up
    // is exercised in both directions.
    for (auto [width, height] : SmallSizes()) cases.push_back({width, height, 100});
    for (int ratio : {50, 25, 12}) cases.push_back({131, 67, ratio});
    for (const Case& c : cases) {
        const std::vector<uint8_t> files[] = {
            EncodeJpeg(TexturedImage(c.width, c.height)),
            EncodeJpeg(TexturedImage(c.width, c.height), TJpegKind::Progressive),
            EncodeJpeg(TexturedImage(c.width, c.height), TJpegKind::Gray),
            EncodeCmykJpeg(c.width, c.height, ink, TCmykKind::Plain),
        };
        // The index shown in a failure follows the array: 0 is baseline, 1 progressive, 2 gray and
        // 3 CMYK.
        for (size_t kind = 0; kind < std::size(files); ++kind) {
            WriteFile(dir.Path("photo.jpg"), files[kind]);
            Scene scene;
            scene.control.SetScaleRatio(static_cast<Interval100>(c.ratio));
            // Odd widths load with progress and even ones without, which covers both ways without
            // doubling the cases. The reduced cases are all 131 wide and so run with progress.
            scene.control.SetShowProgress(c.width % 2 == 1);
            ASSERT_TRUE(scene.control.LoadJPEGFile(dir.Path("photo.jpg")));
            TProbeStream stream(files[kind]);
            // The reference takes its scale from the same ReductionFor rule, so this test checks
            // bytes and not the choice of scale; ScaleRatioReducesByEighthsQuartersAndHalves
            // checks that against fixed sizes.
            const TRgbImage decoded = DecodeStream(stream, TJpegReader::ReductionFor(c.ratio), false);
            const auto* bitmap = dynamic_cast<const TBitmap*>(scene.control.Picture()->Graphic());
            EXPECT_EQ(ImageBytes(*bitmap->Image()), ImageBytesThroughDib(decoded, pfDevice))
                << c.width << " x " << c.height << " ratio " << c.ratio << " kind " << kind;
            // A finished load must leave FBits null, whichever kind of file and scale it went
            // through.
            EXPECT_EQ(scene.control.FBits, nullptr);
        }
    }
}

TEST(QuenlixJpegLoad, KeepsTheBitmapsFormatAndReportsEachSizeChange) {
    // The bitmap shrinks to one pixel, grows to the output size and keeps its
    // format; an indexed one then becomes 24-bit (one more change), as the pixel
    // buffer makes it. A size that does not change is no change.
    TTempDir dir;
    struct Case {
        TPixelFormat before, after;
    };
    // Height 1 is the edge case: the bitmap has already shrunk to one row, so setting the final
    // height changes nothing and must not be reported.
    for (int32_t height : {12, 1}) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(TexturedImage(20, height));
        WriteFile(dir.Path("photo.jpg"), jpeg);
        TProbeStream stream(jpeg);
        const TRgbImage decoded = DecodeStream(stream, 1, false);
        for (const Case& c : {Case{pfDevice, pfDevice}, Case{pf32bit, pf32bit}, Case{pf24bit, pf24bit},
                              Case{pf16bit, pf16bit}, Case{pf15bit, pf15bit}, Case{pf8bit, pf24bit},
                              Case{pf1bit, pf24bit}}) {
            for (bool showProgress : {false, true}) {
                Scene scene;
                SetPicture(scene.control, FlatImage(7, 5, 255, 0, 0));
                scene.control.Picture()->Bitmap()->SetPixelFormat(c.before);
                scene.control.SetShowProgress(showProgress);
                std::vector<std::pair<int32_t, int32_t>> sizes;
                // Installed after the start picture and its format are set, so that those changes
                // are not recorded. Assigning OnChange replaces the handler that was there, hence
                // the call to PictureChanged, which lets the control react as usual.
                scene.control.Picture()->OnChange = [&](TObject* Sender) {
                    sizes.emplace_back(scene.control.Picture()->Width(), scene.control.Picture()->Height());
                    scene.control.PictureChanged(Sender);
                };
                ASSERT_TRUE(scene.control.LoadJPEGFile(dir.Path("photo.jpg")));
                // Width and height change one at a time. From 7 x 5, the width goes to 1, then the
                // height to 1, then the width to 20, and last the height to 12. An 8-bit bitmap
                // adds a second 20 x 12 entry for its change to 24-bit, five in all; with height 1
                // it gives four, ending in 20 x 1 twice.
                std::vector<std::pair<int32_t, int32_t>> expected = {{1, 5}, {1, 1}, {20, 1}};
                if (height != 1) expected.emplace_back(20, height);
                if (c.after != c.before) expected.emplace_back(20, height);
                const std::string name = std::to_string(height) + " rows, format " + std::to_string(c.before) +
                                         (showProgress ? ", progress" : "");
                EXPECT_EQ(sizes, expected) << name;
                TBitmap* bitmap = scene.control.Picture()->Bitmap();
                EXPECT_EQ(bitmap->PixelFormat(), c.after) << name;
                EXPECT_EQ(ImageBytes(*bitmap->Image()), ImageBytesThroughDib(decoded, c.after)) << name;
            }
        }
    }
}

TEST(QuenlixJpegLoad, GrayAndCmykFilesLoadInTheirColours) {
    TTempDir dir;
    WriteFile(dir.Path("gray.jpg"), EncodeJpeg(GradientImage(21, 13), TJpegKind::Gray));
    TQuenlix control(nullptr);
    control.LoadJPEGFile(dir.Path("gray.jpg"));
    const TRgbImage gray = RgbOf(*control.Picture());
    // Rgb holds three bytes per pixel, so the step is 3. ASSERT ends the test at the first
    // coloured pixel instead of reporting each one.
    for (size_t i = 0; i < gray.Rgb.size(); i += 3) {
        ASSERT_EQ(gray.Rgb[i], gray.Rgb[i + 1]);
        ASSERT_EQ(gray.Rgb[i], gray.Rgb[i + 2]);
    }
    // Full magenta ink with no cyan, yellow or black absorbs green alone, so the pixel must come
    // out near 255, 0, 255. An inverted or unconverted ink value would miss by far more than the
    // tolerance of 4, which is there for lossy coding.
    const uint8_t magenta[4] = {0, 255, 0, 0};
    WriteFile(dir.Path("cmyk.jpg"), EncodeCmykJpeg(16, 16, magenta, TCmykKind::AdobeYcck));
    control.LoadJPEGFile(dir.Path("cmyk.jpg"));
    const TRgbImage cmyk = RgbOf(*control.Picture());
    EXPECT_NEAR(cmyk.At(8, 8)[0], 255, 4);
    EXPECT_NEAR(cmyk.At(8, 8)[1], 0, 4);
    EXPECT_NEAR(cmyk.At(8, 8)[2], 255, 4);
}

TEST(QuenlixJpegLoad, ShowProgressUpdatesEveryThirtyTwoRowsFromTheBottom) {
    TTempDir dir;
    struct Case {
        int32_t height;
        bool showProgress;
        std::vector<int32_t> paints;  // decoded rows seen by each paint
    };
    // With progress, a paint comes whenever the number of rows left is a multiple of 32, and one
    // more follows when the load ends. For 100 rows the stops are at 4, 36, 68 and 100 rows, with
    // 96, 64, 32 and 0 left; 33 rows stop at 1 and 33. Without progress the closing paint is the
    // only one.
    const Case cases[] = {
        {1, true, {1, 1}},
        {32, true, {32, 32}},
        {33, true, {1, 33, 33}},
        {100, true, {4, 36, 68, 100, 100}},
        {100, false, {100}},
    };
    for (const Case& c : cases) {
        WriteFile(dir.Path("black.jpg"), EncodeJpeg(FlatImage(8, c.height, 0, 0, 0)));
        Scene scene;
        // The old picture is white, so none of its rows can be counted as decoded black ones.
        SetPicture(scene.control, FlatImage(3, 3, 255, 255, 255));
        scene.control.SetShowProgress(c.showProgress);
        // Drops whatever was painted during the setup, leaving the load's own paints to compare.
        scene.control.PaintedRows.clear();
        ASSERT_TRUE(scene.control.LoadJPEGFile(dir.Path("black.jpg")));
        EXPECT_EQ(scene.control.PaintedRows, c.paints) << c.height << " " << c.showProgress;
    }
}

TEST(QuenlixJpegLoad, APaintThatKeepsTheBitmapSeesOnlyTheRowsDecodedSoFar) {
    // Copies share their image until one of them changes: decoding on must not
    // reach the copy a paint kept.
    class TCopyingQuenlix : public TQuenlix {
    public:
        using TQuenlix::TQuenlix;
        std::vector<std::unique_ptr<TBitmap>> Copies;

    protected:
        // Keeps a copy of the picture as it stands at this paint and draws nothing, since the test
        // looks at the copies and not at the surface.
        void Paint() override {
            Copies.push_back(std::make_unique<TBitmap>());
            Copies.back()->Assign(Picture()->Graphic());
        }
    };
    TTempDir dir;
    WriteFile(dir.Path("black.jpg"), EncodeJpeg(FlatImage(8, 40, 0, 0, 0)));
    TSceneOf<TCopyingQuenlix> scene(50, 50);
    TCopyingQuenlix& control = scene.control;
    control.SetShowProgress(true);
    ASSERT_TRUE(control.LoadJPEGFile(dir.Path("black.jpg")));
    ASSERT_EQ(control.Copies.size(), 3u);  // after rows 8 and 40, and at the end
    // The first paint comes at 8 of 40 rows, with 32 left. Row 7 is therefore the last black one
    // in this copy, and row 8 must still be the white of a fresh bitmap even though the load has
    // since filled it in the control's picture.
    const TBitmapImage* first = control.Copies[0]->Image();
    EXPECT_LT(first->GetRGB(4, 7) & 0xFF, 128u);
    EXPECT_EQ(first->GetRGB(4, 8), 0xFFFFFFu);
    EXPECT_LT(control.Copies[1]->Image()->GetRGB(4, 39) & 0xFF, 128u);
}

// A paint handler that resizes or replaces the picture: the rows left would be
// written past its end, so loading stops and the picture is put back.
TEST(QuenlixJpegLoad, APaintThatChangesThePictureStopsTheLoad) {
    class TMeddlingQuenlix : public TQuenlix {
    public:
        using TQuenlix::TQuenlix;
        std::function<void(TQuenlix&)> Meddle;

    protected:
        void Paint() override {
            // Meddling happens in one paint and is then switched off. Putting the old picture back
            // can paint again, and a second change there would spoil the restored picture that the
            // test checks.
            if (Meddle) Meddle(*this);
            Meddle = nullptr;
        }
    };
    TTempDir dir;
    WriteFile(dir.Path("tall.jpg"), EncodeJpeg(GradientImage(24, 100)));
    struct Case {
        const char* name;
        std::function<void(TQuenlix&)> meddle;
    };
    const Case cases[] = {
        {"smaller", [](TQuenlix& q) { q.Picture()->Bitmap()->SetSize(3, 3); }},
        {"narrower", [](TQuenlix& q) { q.Picture()->Bitmap()->SetWidth(5); }},
        {"other format", [](TQuenlix& q) { q.Picture()->Bitmap()->SetPixelFormat(pf8bit); }},
        {"replaced", [](TQuenlix& q) {
             // The replacement has the same 24 x 100 size as the picture being loaded, so
             // comparing sizes would not reveal it; the load has to notice that the bitmap itself
             // is another one.
             TBitmap other;
             other.SetSize(24, 100);
             q.Picture()->SetGraphic(&other);
         }},
    };
    for (const Case& c : cases) {
        TSceneOf<TMeddlingQuenlix> scene(50, 50);
        TMeddlingQuenlix& control = scene.control;
        control.SetShowProgress(true);
        control.Picture()->Bitmap()->SetSize(7, 6);
        // Set after the 7 x 6 start picture is in place, so the change strikes during the load and
        // not during the setup. With 100 rows, the first progress paint comes after 4, leaving 96
        // still to be written.
        control.Meddle = c.meddle;
        try {
            control.LoadJPEGFile(dir.Path("tall.jpg"));
            ADD_FAILURE() << c.name;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "The picture was changed while " + dir.Path("tall.jpg") + " was loading") << c.name;
        }
        EXPECT_EQ(control.Picture()->Width(), 7) << c.name;
        EXPECT_EQ(control.Picture()->Height(), 6) << c.name;
    }
}

// Camera files carry an EXIF block (APP1) larger than a source buffer: libjpeg
// skips it across several refills, through our stream source (TJPEGBitmap) and
// through its own file source (LoadJPEGFile). Cut inside the block, both fail
// cleanly and leave the picture as it was.
TEST(QuenlixJpegLoad, LargeApp1SegmentsAreSkippedAcrossRefills) {
    const TRgbImage image = TexturedImage(40, 24);
    const std::vector<uint8_t> plain = EncodeJpeg(image);
    // A JPEG segment gives its length in 16 bits, so 60000 bytes still fit into a single block.
    // The expected pixels come from the file without it, because skipping the block must not alter
    // the picture.
    const std::vector<uint8_t> camera = WithApp1(plain, 60000);
    ASSERT_GT(camera.size(), 60000u);
    const std::vector<uint8_t> cut(camera.begin(), camera.begin() + 30000);
    const std::vector<uint8_t> expected = DecodePlain(plain).Rgb;
    TTempDir dir;
    WriteFile(dir.Path("camera.jpg"), camera);
    WriteFile(dir.Path("cut.jpg"), cut);

    TJPEGBitmap stream;
    TMemoryStream bytes;
    bytes.WriteBuffer(camera.data(), static_cast<int64_t>(camera.size()));
    // Writing leaves the position at the end of the stream; without going back to the start, the
    // load would find no bytes.
    bytes.SetPosition(0);
    stream.LoadFromStream(bytes);
    EXPECT_EQ(RgbOf(stream).Rgb, expected);

    Scene scene;
    ASSERT_TRUE(scene.control.LoadJPEGFile(dir.Path("camera.jpg")));
    EXPECT_EQ(RgbOf(*scene.control.Picture()).Rgb, expected);

    TMemoryStream cutBytes;
    cutBytes.WriteBuffer(cut.data(), static_cast<int64_t>(cut.size()));
    cutBytes.SetPosition(0);
    // The decoder's error line goes to standard output, so it is captured to keep it out of the
    // test log. The failing load goes into the object that already holds the good picture, which
    // is what gives the next check its meaning.
    CaptureStdout([&] { EXPECT_THROW(stream.LoadFromStream(cutBytes), EJPEGError); });
    EXPECT_EQ(RgbOf(stream).Rgb, expected);
    CaptureStdout([&] { EXPECT_THROW(scene.control.LoadJPEGFile(dir.Path("cut.jpg")), EJPEGError); });
    EXPECT_EQ(RgbOf(*scene.control.Picture()).Rgb, expected);
}

TEST(QuenlixJpegLoad, LoadFromFileChoosesTheDirectPathForJpegNames) {
    // The direct path honours ScaleRatio (half size here); the picture's own loader
    // knows no "jpeg", "jpe" or empty extension and raises.
    TTempDir dir;
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(40, 20));
    // A directory whose own name ends in .jpg shows that the extension is looked for after the
    // last separator: "pics.jpg/photo" has none. The backslash name tests the same rule for the
    // other separator, while a colon before the name does not hide the extension.
    std::filesystem::create_directory(dir.Path("pics.jpg"));
    struct Case {
        std::string name;
        bool direct;
    };
    const Case cases[] = {
        {"photo.jpg", true},        {"photo.JPG", true},      {"photo.JpG", true},
        {"photo.jpeg", true},       {"photo.JPE", true},      {"photo.jfif", true},
        {"photo", false},           {"C:\\pics.jpg\\photo", false}, {"pics.jpg/photo", false},
        {"x:photo.jpg", true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path(c.name);
        WriteFile(path, jpeg);
        TQuenlix control(nullptr);
        control.SetScaleRatio(50);
        EXPECT_TRUE(control.LoadFromFile(path)) << c.name;
        // The direct path reduces by ScaleRatio; the picture's loader, which knows
        // the file by its bytes, loads a TJPEGBitmap at full size.
        EXPECT_EQ(control.Picture()->Width(), c.direct ? 20 : 40) << c.name;
        // The direct path leaves a plain TBitmap, whereas the picture's loader creates a
        // TJPEGBitmap, so the type tells which way was taken independently of the width.
        EXPECT_EQ(dynamic_cast<TJPEGBitmap*>(control.Picture()->Graphic()) != nullptr, !c.direct) << c.name;
        EXPECT_EQ(Screen->Cursor(), crDefault) << c.name;
    }
}

TEST(QuenlixJpegLoad, OtherFilesGoToThePicturesLoader) {
    TTempDir dir;
    TBitmap bitmap;
    bitmap.SetSize(9, 4);
    bitmap.SaveToFile(dir.Path("photo.bmp"));
    TQuenlix control(nullptr);
    EXPECT_TRUE(control.LoadFromFile(dir.Path("photo.bmp")));
    EXPECT_EQ(control.Picture()->Width(), 9);
    EXPECT_EQ(control.Picture()->Height(), 4);
}

// The upper-case JPG sends the name down the direct path, where a file that will not open gives a
// warning and a false result instead of an exception.
TEST(QuenlixJpegLoad, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
    TTempDir dir;
    const std::string missing = dir.Path("missing.JPG");
    Scene scene;
    const TRgbImage before = GradientImage(7, 5);
    SetPicture(scene.control, before);
    // Keeping the pointer as well as the pixels shows that the graphic was neither replaced by an
    // equal one nor rewritten.
    const TGraphic* graphic = scene.control.Picture()->Graphic();
    TMessageRecorder messages;
    // Starts as true, so the false checked below must have come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = scene.control.LoadFromFile(missing));
    EXPECT_FALSE(result);
    // ASSERT, because the following lines index the first entry of the recorded lists and need
    // exactly one message to exist.
    ASSERT_EQ(messages.Messages, std::vector<std::string>{"Can't open " + missing});
    EXPECT_EQ(messages.Types[0], mtWarning);
    EXPECT_EQ(messages.ButtonSets[0], TMsgDlgButtons{mbOK});
    EXPECT_EQ(messages.CursorDuring, crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(scene.control.Picture()->Graphic(), graphic);
    EXPECT_EQ(RgbOf(*scene.control.Picture()).Rgb, before.Rgb);
    // Nothing was cleared after SetPicture, so an empty list means that neither setting the
    // picture nor the failed load painted the control.
    EXPECT_TRUE(scene.control.PaintedRows.empty());
}

TEST(QuenlixJpegLoad, AReadOnlyFileLoads) {
    TTempDir dir;
    const std::string path = dir.Path("locked.jpg");
    WriteFile(path, EncodeJpeg(GradientImage(30, 10)));
    // Mode 0444 leaves reading but no writing, so the load must not ask for write access when it
    // opens the file.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    TQuenlix control(nullptr);
    EXPECT_TRUE(control.LoadFromFile(path));
    EXPECT_EQ(control.Picture()->Width(), 30);
}

TEST(QuenlixJpegLoad, AFailedDecodeLeavesThePictureAsItWas) {
    TTempDir dir;
    // 70 rows are enough for progress paints before the end: the first is due after 6 rows, with
    // 64 left. The damaged cases add a second frame header behind the scan, so rows can be decoded
    // and shown before the error is met.
    const std::vector<uint8_t> good = EncodeJpeg(FlatImage(64, 70, 0, 0, 0));
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool showProgress;
        const char* line;
    };
    const Case cases[] = {
        {"empty", {}, false, "Empty input file"},
        {"not a JPEG", {'G', 'I', 'F', '8'}, false, "Not a JPEG file: starts with 0x47 0x49"},
        {"broken after the scan", WithSecondFrameAfterScan(good), false, "Invalid JPEG file structure: two SOF markers"},
        {"broken after the scan, rows shown", WithSecondFrameAfterScan(good), true,
         "Invalid JPEG file structure: two SOF markers"},
    };
    const TRgbImage before = FlatImage(7, 5, 255, 0, 0);
    for (const Case& c : cases) {
        WriteFile(dir.Path("bad.jpg"), c.data);
        Scene scene;
        SetPicture(scene.control, before);
        scene.control.SetShowProgress(c.showProgress);
        const std::string out = CaptureStdout([&] {
            try {
                scene.control.LoadFromFile(dir.Path("bad.jpg"));
                ADD_FAILURE() << c.name;
            } catch (const EJPEGError& e) {
                EXPECT_EQ(e.Message(), c.line) << c.name;
            }
        });
        // Comparing the whole output, newline included, shows that the message is printed once and
        // that nothing else is written with it.
        EXPECT_EQ(out, std::string(c.line) + "\n") << c.name;
        EXPECT_EQ(RgbOf(*scene.control.Picture()).Rgb, before.Rgb) << c.name;
        EXPECT_EQ(Screen->Cursor(), crDefault) << c.name;
        // Cases that fail without painting leave the list empty, and back() must not be called on
        // an empty vector. Where there were paints, the last must show the old red picture and not
        // the black rows of the damaged file.
        if (!scene.control.PaintedCorner.empty()) {
            // Rows shown during the failed decode were painted over with the old picture.
            EXPECT_EQ(scene.control.PaintedCorner.back(), 0xFF0000u) << c.name;
        }
    }
}

}  // namespace
