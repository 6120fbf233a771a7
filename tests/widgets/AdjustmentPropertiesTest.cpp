// QuenlixWidget's adjustment properties: the picture shown is the kept picture
// under the control's own operations in the documented order, never
// accumulated; autoTransform and colorManaged on both load paths; saving the
// full-size result with the photo's EXIF; failures reported as signals.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

#include "quenlix/control/PictureColours.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/SmoothedDrawing.h"
#include "quenlix/jpeg/JpegFileMetadata.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/PhotoSettings.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/PhoneJpeg.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

// Checks the widget against a result worked out separately: a bare TQuenlix, or in places a bitmap
// or a second widget, gets the same source and the matching operations, and the two pictures have
// to be equal. The first tests use small drawn pictures, then one large picture compares the
// display-sized preview with the full-size result. The PhonePhoto tests write a JPEG with
// orientation 6 to a temporary folder and go through loading and saving. Asynchronous calls answer
// by signal, so the spy is set up before the call and the wait is bounded.
constexpr int WaitMs = 10000;  // a bound on every wait

// Reads the control's own bitmap, not what a window paints, so scaling and background play no part
// in the comparison.
QImage Shown(TQuenlix& Control) { return ToQImage(*Control.Picture()->Bitmap()); }

// Whole quarter turns only: 270 / 90 gives three calls, 0 gives none, and a remainder would be
// dropped by the integer division.
void Turn(TQuenlix& Control, int Degrees) {
    for (int i = 0; i < Degrees / 90; ++i) Control.RotateClockwise();
}

// One comparison: Set goes through the widget's properties, Reference does the same by hand on a
// bare control that starts from the same picture.
struct TAdjustCase {
    const char* Name;
    std::function<void(QuenlixWidget&)> Set;
    std::function<void(TQuenlix&)> Reference;  // the control's operations in the documented order
};

// The picture is 19 by 11, not square, so a quarter turn also shows in the size of the result.
TEST(QuenlixWidgetAdjustments, EachPropertyShowsTheControlsOperationsOnTheKeptPicture) {
    const TAdjustCase cases[] = {
        {"brightness", [](QuenlixWidget& w) { w.setBrightness(40); }, [](TQuenlix& c) { c.Brightness(40); }},
        {"contrast", [](QuenlixWidget& w) { w.setContrast(-30); }, [](TQuenlix& c) { c.AdjustImage(0, -30, 0); }},
        {"saturation", [](QuenlixWidget& w) { w.setSaturation(55); }, [](TQuenlix& c) { c.Saturation(55); }},
        {"gray", [](QuenlixWidget& w) { w.setGray(true); }, [](TQuenlix& c) { c.ToGray(); }},
        {"inverted", [](QuenlixWidget& w) { w.setInverted(true); }, [](TQuenlix& c) { c.Invert(); }},
        {"mirrored", [](QuenlixWidget& w) { w.setMirrored(true); }, [](TQuenlix& c) { c.FlipHorizontal(); }},
        {"flipped", [](QuenlixWidget& w) { w.setFlipped(true); }, [](TQuenlix& c) { c.FlipVertical(); }},
        {"rotation 90", [](QuenlixWidget& w) { w.setPictureRotation(90); }, [](TQuenlix& c) { Turn(c, 90); }},
        {"rotation 180", [](QuenlixWidget& w) { w.setPictureRotation(180); }, [](TQuenlix& c) { Turn(c, 180); }},
        {"rotation 270", [](QuenlixWidget& w) { w.setPictureRotation(270); }, [](TQuenlix& c) { Turn(c, 270); }},
        {"all, set in reverse order",
         [](QuenlixWidget& w) {
             // The setters run backwards compared with the reference below. The result may depend
             // on the values alone, not on the order in which they were set.
             w.setInverted(true);
             w.setGray(true);
             w.setBrightness(40);
             w.setContrast(-20);
             w.setSaturation(30);
             w.setFlipped(true);
             w.setMirrored(true);
             w.setPictureRotation(90);
         },
         [](TQuenlix& c) {
             // The order the widget has to keep: turn, mirror, flip, then the levels, then gray,
             // then invert.
             c.RotateClockwise();
             c.FlipHorizontal();
             c.FlipVertical();
             // The arguments are saturation, contrast, brightness. The three levels go in as one
             // call, because three separate calls could clip or round the pixels in between and
             // give other bytes.
             c.AdjustImage(30, -20, 40);
             c.ToGray();
             c.Invert();
         }},
        {"levels without gray, mirrored after a half turn",
         [](QuenlixWidget& w) {
             w.setMirrored(true);
             w.setPictureRotation(180);
             w.setSaturation(-60);
             w.setBrightness(-25);
         },
         [](TQuenlix& c) {
             Turn(c, 180);
             c.FlipHorizontal();
             c.AdjustImage(-60, 0, -25);
         }},
    };
    // A new widget and a new reference for each case, so no adjustment carries over from the case
    // before.
    for (const TAdjustCase& test : cases) {
        SCOPED_TRACE(test.Name);
        QuenlixWidget widget;
        widget.resize(40, 30);
        SetPicture(*widget.control(), BlocksPicture(19, 11));  // put in through control(): kept from the first change
        // Taken before the first change: this is what reset() has to bring back.
        const QImage original = widget.image();
        TQuenlix reference(nullptr);
        SetPicture(reference, BlocksPicture(19, 11));
        test.Reference(reference);

        test.Set(widget);
        EXPECT_EQ(widget.image(), Shown(reference));
        widget.reset();
        EXPECT_EQ(widget.image(), original);
        // Setting a value the widget already has does nothing. If reset() restored the picture but
        // left the old values in the properties, these calls would be ignored and the original
        // would still show.
        test.Set(widget);
        EXPECT_EQ(widget.image(), Shown(reference)) << "set again after reset";
    }
}

// One widget goes through many intermediate values, the other gets just the final ones. Both start
// from the same image, so a difference means that an earlier value left a trace.
TEST(QuenlixWidgetAdjustments, ValuesAreNeverAccumulated) {
    TBitmap blocks;
    blocks.SetImage(BlocksPicture(23, 17));
    QuenlixWidget widget;
    widget.setImage(ToQImage(blocks));
    QuenlixWidget once;
    once.setImage(widget.image());

    // Steps of 7 from -50 end exactly on 41. The two calls after it move one step back and forward
    // again, so the last value is reached from both sides.
    for (int v = -50; v <= 41; v += 7) widget.setBrightness(v);
    widget.setBrightness(40);
    widget.setBrightness(41);
    for (int v = 0; v <= 30; ++v) widget.setSaturation(v);
    widget.setContrast(-20);
    widget.setContrast(-10);
    widget.setPictureRotation(90);
    // 270 replaces the 90 set before it. Added together they would make a full turn and the
    // picture would look unturned.
    widget.setPictureRotation(270);
    // Gray throws the colours away, so turning it off again can only work from the kept picture.
    widget.setGray(true);
    widget.setGray(false);

    // Set in another order than above, levels before rotation in both, with the same final values:
    // 30, -10, 41 and 270.
    once.setSaturation(30);
    once.setContrast(-10);
    once.setBrightness(41);
    once.setPictureRotation(270);
    EXPECT_EQ(widget.image(), once.image());
}

// The picture goes in before the spies are created, so the counts below hold only what the
// property changes cause.
TEST(QuenlixWidgetAdjustments, LevelsAreClampedAndOtherRotationsRefusedWithOneSignalPerChange) {
    QuenlixWidget widget;
    SetPicture(*widget.control(), BlocksPicture(9, 5));
    QSignalSpy brightness(&widget, &QuenlixWidget::brightnessChanged);
    QSignalSpy contrast(&widget, &QuenlixWidget::contrastChanged);
    QSignalSpy rotation(&widget, &QuenlixWidget::pictureRotationChanged);
    QSignalSpy gray(&widget, &QuenlixWidget::grayChanged);
    QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);

    widget.setBrightness(150);
    EXPECT_EQ(widget.brightness(), 100);
    widget.setBrightness(100);  // the value it has: nothing happens
    widget.setContrast(-300);
    EXPECT_EQ(widget.contrast(), -100);
    // Refused values are not folded into the range: -90 does not become 270, and 360 does not
    // become 0.
    for (int refused : {45, -90, 360, 1}) widget.setPictureRotation(refused);
    EXPECT_EQ(widget.pictureRotation(), 0);
    // Set by name through Qt's meta-object system, as a form designer or a style sheet would.
    // setProperty() returns true only for a declared property.
    EXPECT_TRUE(widget.setProperty("pictureRotation", 270));
    EXPECT_EQ(widget.pictureRotation(), 270);
    widget.setProperty("gray", true);

    ASSERT_EQ(brightness.count(), 1);
    EXPECT_EQ(brightness.at(0).at(0).toInt(), 100);
    ASSERT_EQ(contrast.count(), 1);
    EXPECT_EQ(contrast.at(0).at(0).toInt(), -100);
    ASSERT_EQ(rotation.count(), 1);
    EXPECT_EQ(gray.count(), 1);
    // Brightness, contrast, rotation and gray changed once each, which makes 4. The repeated 100
    // and the four refused rotations add nothing.
    EXPECT_EQ(changed.count(), 4);

    // Each property that goes back to its default sends its own signal, but the picture changes
    // once for all of them: 4 becomes 5.
    widget.reset();
    EXPECT_EQ(brightness.count(), 2);
    EXPECT_EQ(contrast.count(), 2);
    EXPECT_EQ(rotation.count(), 2);
    EXPECT_EQ(gray.count(), 2);
    EXPECT_EQ(changed.count(), 5);
    widget.reset();  // nothing to reset
    EXPECT_EQ(changed.count(), 5);
}

// The apply calls and rotateClockwise() alter the kept picture itself, while the properties stay a
// layer over it that is worked out anew.
TEST(QuenlixWidgetAdjustments, OperationsChangeTheKeptPictureTheAdjustmentsApplyOnTop) {
    QuenlixWidget widget;
    SetPicture(*widget.control(), BlocksPicture(19, 11));
    TQuenlix kept(nullptr), shown(nullptr);
    SetPicture(kept, BlocksPicture(19, 11));

    widget.setBrightness(20);
    widget.setMirrored(true);
    widget.applyBrightness(10);
    // Called while mirrored is on. The turn goes under the mirror, so the result is turned first
    // and mirrored afterwards; the other way round would give a different picture.
    widget.rotateClockwise();
    widget.applyAdjust(15, 0, 0);
    kept.Brightness(10);
    kept.RotateClockwise();
    kept.AdjustImage(15, 0, 0);
    // Taken after the operations on kept are complete. The adjustments then go on shown, because
    // kept is still needed without them for the check after reset().
    shown.Picture()->Assign(kept.Picture());
    shown.FlipHorizontal();
    shown.AdjustImage(0, 0, 20);
    EXPECT_EQ(widget.image(), Shown(shown));
    widget.reset();
    EXPECT_EQ(widget.image(), Shown(kept));
}

// ------------------------------------------------------------ previews of large pictures

TEST(PictureColours, GiveTheBytesOfTheControlsOperations) {
    // The fields are saturation, contrast, brightness, gray, invert. The last case takes the
    // levels to the ends of their range, where clipping matters most.
    const TPictureColours cases[] = {
        {30, -20, 40, false, false}, {0, 0, 0, true, false}, {-60, 25, -10, true, true}, {0, 0, 55, false, true},
        {100, 100, -100, false, false},
    };
    for (const bool alpha : {false, true}) {
        for (const TPictureColours& c : cases) {
            SCOPED_TRACE(std::to_string(c.Saturation) + " " + std::to_string(c.Contrast) + " " +
                         std::to_string(c.Brightness) + (c.Gray ? " gray" : "") + (c.Invert ? " invert" : "") +
                         (alpha ? " alpha" : ""));
            TQuenlix control(nullptr);
            SetPicture(control, alpha ? AlphaPicture(37, 21) : BlocksPicture(37, 21));
            // The levels come before gray: on pixels that are already gray, saturation has no
            // colour left to work on.
            control.AdjustImage(c.Saturation, c.Contrast, c.Brightness);
            if (c.Gray) control.ToGray();
            if (c.Invert) control.Invert();
            TBitmap mine;
            mine.SetImage(alpha ? AlphaPicture(37, 21) : BlocksPicture(37, 21));
            if (alpha) mine.SetAlphaFormat(afDefined);
            // Changes the pixels in place, with all the colours in one call, and has to match the
            // separate operations above exactly. The preview and the saving worker rely on that.
            ASSERT_TRUE(ApplyPictureColours(*mine.MutableImage(), c));
            EXPECT_EQ(ToQImage(mine), Shown(control));
        }
    }
}

// The window's pixels in Rect, opaque.
QImage Shown(QuenlixWidget& Widget, const QRect& Rect) { return Opaque(Widget.grab().toImage()).copy(Rect); }

TEST(QuenlixWidgetPreview, ALargePictureIsPreviewedFromItsDrawingAndComposedInFullWhenAsked) {
    QuenlixWidget widget;
    widget.setScaleStyle(QuenlixWidget::Scale);
    widget.resize(300, 200);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, WaitMs));
    const std::shared_ptr<TBitmapImage> picture = BlocksPicture(2000, 1100);  // 2.2 MP: smoothed on a worker
    SetPicture(*widget.control(), picture);
    // The address of the image, not its content: a newly composed full-size picture would be
    // another object.
    const TBitmapImage* kept = widget.control()->Picture()->Bitmap()->Image();

    for (int v = 0; v <= 40; ++v) widget.setBrightness(v);
    EXPECT_EQ(widget.control()->Picture()->Bitmap()->Image(), kept) << "nothing is composed at full size on a change";

    // The window shows the display-sized drawing of the picture under brightness 40.
    const TPictureLayout layout = LayoutOf(*widget.control(), 300, 200);
    const TRect rect = PictureRect(layout, 2000, 1100);
    // The picture is scaled down first and the colours are put on the small drawing. Colouring at
    // full size and then scaling could round differently, so the expected picture is built in this
    // order too.
    TPreparedSmoothing drawing = PrepareSmoothing(*picture, rect, ClientArea(layout));
    ASSERT_TRUE(ApplyPictureColours(*drawing.Pixels, {0, 0, 40, false, false}));
    TBitmap expectedBitmap;
    expectedBitmap.SetImage(drawing.Pixels);
    const QImage expected = Opaque(ToQImage(expectedBitmap));
    const QRect place(rect.Left, rect.Top, expected.width(), expected.height());
    // The drawing is finished on a worker, so the window may show something else at first. It is
    // grabbed again until it matches or the time is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(widget, place) == expected; }, WaitMs));

    // Asked for, the full-size result is exact: the control's operations on the whole picture.
    TQuenlix reference(nullptr);
    SetPicture(reference, picture);
    reference.Brightness(40);
    EXPECT_EQ(widget.image(), Shown(reference));
    widget.setPictureRotation(90);  // the control's picture turns; the colours stay previewed
    // The old height is now the width, which shows that the control holds the turned picture
    // before image() is called.
    EXPECT_EQ(widget.control()->Picture()->Width(), 1100);
    TQuenlix turned(nullptr);
    SetPicture(turned, picture);
    turned.RotateClockwise();
    turned.AdjustImage(0, 0, 40);
    EXPECT_EQ(widget.image(), Shown(turned));
    // Saved, now or on a worker (which puts the colours on the full-size picture itself): the exact result.
    QTemporaryDir dir;
    ASSERT_TRUE(widget.save(dir.filePath("now.png")));
    // Both sides are brought to one format, since QImage's comparison also looks at the format and
    // the PNG reader chooses its own.
    EXPECT_EQ(QImage(dir.filePath("now.png")).convertToFormat(QImage::Format_RGB32),
              Shown(turned).convertToFormat(QImage::Format_RGB32));
    QSignalSpy saved(&widget, &QuenlixWidget::saved);
    widget.saveAsync(dir.filePath("later.png"));
    ASSERT_TRUE(saved.wait(WaitMs));
    ASSERT_TRUE(saved.at(0).at(0).toBool());
    QFile now(dir.filePath("now.png")), later(dir.filePath("later.png"));
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    ASSERT_TRUE(later.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), later.readAll());

    // Unsmoothed, the paint shows the picture itself: it gets the exact result.
    widget.setSmooth(false);
    // Grabbing forces a paint, and that paint makes the control take the composed picture. The
    // next line reads the control directly, without image().
    widget.grab();
    EXPECT_EQ(ToQImage(*widget.control()->Picture()->Bitmap()), Shown(turned));
    // The control now holds the coloured picture, and image() may not put the colours on a second
    // time.
    EXPECT_EQ(widget.image(), Shown(turned));
}

// ------------------------------------------------------------ a phone's photo

class PhonePhoto : public ::testing::Test {
protected:
    // Upright is 24 by 40, so the file stores 40 by 24 pixels. The QFile closes at the end of this
    // method, which writes out its buffer before a test reads the photo.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Upright = PhoneScene(24, 40);
        Path = Dir.filePath("phone.jpg");
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PhoneJpeg(StoredForSix(Upright), 6));
    }
    // The photo as the control loads it upright, then Operations.
    QImage Reference(const std::function<void(TQuenlix&)>& Operations) {
        // The bare control has to be told to turn the photo and apply its colour profile; the
        // widget does both by default.
        TQuenlix control(nullptr);
        control.SetApplyOrientation(true);
        control.SetApplyColorProfile(true);
        // EXPECT, because ASSERT returns without a value and does not compile in a method that
        // returns one.
        EXPECT_TRUE(control.LoadFromFile(Path.toStdString()));
        Operations(control);
        return Shown(control);
    }
    // The wait runs the event loop, through which the result arrives. False means that no
    // pictureChanged came within the bound.
    bool LoadAsync(QuenlixWidget& Widget, const QString& File) {
        QSignalSpy changed(&Widget, &QuenlixWidget::pictureChanged);
        Widget.loadFileAsync(File);
        return changed.wait(WaitMs);
    }

    // GoogleTest builds a new fixture for each test, so every test has its own folder and photo
    // and may delete them.
    QTemporaryDir Dir;
    // Used for its size only: JPEG is lossy, so the loaded pixels differ from these.
    QImage Upright;
    QString Path;
};

TEST_F(PhonePhoto, ASliderDraggedToFortyShowsBrightnessFortyAppliedOnceToTheUprightPhoto) {
    QuenlixWidget widget;
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    QObject::connect(&slider, &QSlider::valueChanged, &widget, &QuenlixWidget::setBrightness);
    ASSERT_TRUE(widget.loadFile(Path));
    // The slider starts at 0, so setValue(0) sends nothing and the widget gets 1 to 40. Added up,
    // that would be 820 instead of 40.
    for (int v = 0; v <= 40; ++v) slider.setValue(v);
    EXPECT_EQ(widget.brightness(), 40);
    EXPECT_EQ(widget.image().size(), Upright.size());
    EXPECT_EQ(widget.image(), Reference([](TQuenlix& c) { c.Brightness(40); }));
}

TEST_F(PhonePhoto, PropertiesGiveTheControlsOperationsInOrderAndTheSaveKeepsTheExif) {
    const QImage expected = Reference([](TQuenlix& c) {
        c.RotateClockwise();
        c.AdjustImage(30, -20, 40);
    });
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "loadFileAsync" : "loadFile");
        QuenlixWidget widget;
        widget.setSaturation(30);  // set before the load: the loaded picture is shown under them
        widget.setContrast(-20);
        if (async) ASSERT_TRUE(LoadAsync(widget, Path));
        else ASSERT_TRUE(widget.loadFile(Path));
        widget.setBrightness(40);
        widget.setPictureRotation(90);
        EXPECT_EQ(widget.image(), expected);

        const QString saved = Dir.filePath(async ? "x-async.jpg" : "x.jpg");
        ASSERT_TRUE(widget.save(saved)) << widget.errorString().toStdString();
        EXPECT_TRUE(widget.errorString().isEmpty());
        const TJpegMetadata metadata = ReadJpegFileMetadata(saved.toStdString());
        const std::optional<TExifBlock> exif = TExifBlock::Parse(metadata.Exif);
        ASSERT_TRUE(exif.has_value());
        EXPECT_EQ(exif->Text(TExifDirectory::Main, 0x0132), PhoneDate);
        EXPECT_EQ(exif->Text(TExifDirectory::Main, 0x010F), PhoneMake);
        EXPECT_EQ(exif->Text(TExifDirectory::Main, 0x0110), PhoneModel);
        // The file said 6, but the pixels were turned on loading. Keeping the 6 would make a
        // viewer turn them a second time.
        EXPECT_EQ(metadata.Orientation, 1) << "the pixels are saved as shown";
        EXPECT_EQ(QImage(saved).size(), expected.size());
    }
}

TEST_F(PhonePhoto, AutoTransformIsHonouredByBothLoadPathsAndLeavesOtherSettingsAlone) {
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright ? "autoTransform" : "as stored");
        QuenlixWidget sync, async;
        EXPECT_TRUE(sync.autoTransform());
        EXPECT_TRUE(sync.colorManaged());
        sync.setAutoTransform(upright);
        async.setAutoTransform(upright);
        ASSERT_TRUE(sync.loadFile(Path));
        ASSERT_TRUE(LoadAsync(async, Path));
        // 24 by 40 when turned upright, 40 by 24 as stored.
        EXPECT_EQ(sync.image().size(), upright ? Upright.size() : Upright.size().transposed());
        EXPECT_EQ(sync.image(), async.image());
        EXPECT_FALSE(sync.control()->ApplyOrientation()) << "the control's own default stays";
        EXPECT_FALSE(TPhotoSettings::ApplyOrientation()) << "the class-wide setting stays";
        EXPECT_FALSE(TPhotoSettings::ApplyColorProfile());
    }
}

TEST_F(PhonePhoto, TheKeptPictureIsNeverReadAgain) {
    QuenlixWidget widget;
    ASSERT_TRUE(widget.loadFile(Path));
    const QImage loaded = widget.image();
    // With the file gone, the adjustments and reset() can only work from memory.
    ASSERT_TRUE(QFile::remove(Path));
    widget.setBrightness(30);
    widget.setPictureRotation(180);
    widget.reset();
    EXPECT_EQ(widget.image(), loaded);
}

TEST_F(PhonePhoto, AFailedLoadLeavesTheKeptPictureAndItsAdjustments) {
    QuenlixWidget widget;
    ASSERT_TRUE(widget.loadFile(Path));
    widget.setBrightness(40);
    const QString broken = Dir.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile photo(Path);
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    file.write(photo.readAll().left(400));  // the header and a little of the first scan
    // Closed before the load, so that the 400 bytes are really in the file.
    file.close();
    EXPECT_FALSE(widget.loadFile(broken));
    // A new change after the failed load composes again from the kept picture, so the check covers
    // that picture and the brightness of 40 as well as what was on show.
    widget.setContrast(-10);
    EXPECT_EQ(widget.image(), Reference([](TQuenlix& c) { c.AdjustImage(0, -10, 40); }));
}

TEST_F(PhonePhoto, SaveAsyncWritesWhatSaveWrites) {
    QuenlixWidget widget;
    ASSERT_TRUE(widget.loadFile(Path));
    widget.setContrast(25);
    widget.setMirrored(true);
    const QString now = Dir.filePath("now.png"), later = Dir.filePath("later.png");
    ASSERT_TRUE(widget.save(now));
    QSignalSpy saved(&widget, &QuenlixWidget::saved);
    widget.saveAsync(later);
    // The worker has to use the adjustments as they were at the call, even though this change
    // comes before the file is done.
    widget.setBrightness(90);  // a change after the call is not in the file
    ASSERT_TRUE(saved.wait(WaitMs));
    EXPECT_TRUE(saved.at(0).at(0).toBool());
    EXPECT_TRUE(saved.at(0).at(1).toString().isEmpty());
    QFile a(now), b(later);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(PhonePhoto, FailuresAreSignalledWithTheirReason) {
    QuenlixWidget widget;
    QSignalSpy errors(&widget, &QuenlixWidget::errorOccurred);
    EXPECT_FALSE(widget.save(Dir.filePath("nothing.png"))) << "no picture yet";
    ASSERT_TRUE(widget.loadFile(Path));
    EXPECT_TRUE(widget.errorString().isEmpty()) << "a success clears it";
    EXPECT_FALSE(widget.save(Dir.filePath("no/such/folder/x.jpg")));
    EXPECT_FALSE(widget.errorString().isEmpty());
    EXPECT_FALSE(QFile::exists(Dir.filePath("no/such/folder/x.jpg")));
    EXPECT_FALSE(widget.loadFile(Dir.filePath("missing.jpg")));
    // Created only now, so its first entry belongs to the saveAsync() below.
    QSignalSpy saved(&widget, &QuenlixWidget::saved);
    widget.saveAsync(Dir.filePath("no/such/folder/y.jpg"));
    ASSERT_TRUE(saved.wait(WaitMs));
    EXPECT_FALSE(saved.at(0).at(0).toBool());
    EXPECT_FALSE(saved.at(0).at(1).toString().isEmpty());
    // Two failed saves, one failed load and one failed saveAsync(); the successful load adds none.
    // The last error has to be out by the time the wait for saved returns.
    ASSERT_EQ(errors.count(), 4);
    for (const QList<QVariant>& e : errors) EXPECT_FALSE(e.at(0).toString().isEmpty());
}

}  // namespace
