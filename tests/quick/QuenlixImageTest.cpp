// QuenlixImage in a QML scene, offscreen with the software scene graph: what
// the window shows, loading by source with status and errorString, the
// operations invoked from QML.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "AnimationFixtures.h"

#include "quenlix/control/Quenlix.h"
#include "quenlix/control/SmoothedDrawing.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/quick/QuenlixImage.h"
#include "quenlix/widgets/QImageConvert.h"
#include "widgets/PhoneJpeg.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

// Each test writes a small QML scene to a temporary folder, shows it in a window and compares the
// item's picture or a grab of the window with a reference. The references come from a TQuenlix, a
// TPicture, a TFileStream or a QImage used without QML, so they don't depend on the item. A load
// ends through the event loop after the source is set, so tests wait on the status, the picture or
// a signal before they read results. Waits end as soon as their condition holds, and the limit
// here, in milliseconds, is spent in full just on failure.
constexpr int WaitMs = 10000;

class QuenlixImageScene : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes into a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Shows a 61 x 43 scene of one QuenlixImage with Properties (QML) and returns it.
    QuenlixImage* Show(const QString& Properties) {
        // The scene lies in the same folder as the pictures, so a test can name its source
        // relatively, as in "alpha.png". A second call overwrites the file.
        const QString qml = Path("scene.qml");
        QFile file(qml);
        // EXPECT rather than ASSERT, since gtest's fatal checks return without a value and this
        // method returns a pointer.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Properties lands inside the item's braces, so several settings are separated by
        // semicolons and an empty string leaves a plain item. The objectName is what the lookup at
        // the end finds the item by.
        file.write(QStringLiteral("import QtQuick\nimport Quenlix\n"
                                  "Item { width: 61; height: 43\n"
                                  "  QuenlixImage { objectName: \"image\"; anchors.fill: parent; %1 }\n}\n")
                       .arg(Properties)
                       .toUtf8());
        // Closing flushes the buffered text, which the engine is about to read from disk.
        file.close();
        View.engine()->addImportPath(QStringLiteral(QUENLIX_BINARY_DIR "/qml"));
        View.engine()->clearComponentCache();  // a test may show a second scene from the same file
        // Setting the source deletes the previous root object, so an item returned by an earlier
        // Show must not be used after this call.
        View.setSource(QUrl::fromLocalFile(qml));
        for (const QQmlError& e : View.errors()) ADD_FAILURE() << e.toString().toStdString();
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View, WaitMs));
        // Null when the scene failed to load or holds no such item, so each caller asserts on the
        // result before using it. The view owns the item.
        return View.rootObject() ? View.rootObject()->findChild<QuenlixImage*>("image") : nullptr;
    }

    // Declared before the view and so destroyed after it: the scene is gone before its folder is
    // removed.
    QTemporaryDir Dir;
    QQuickView View;
};

TEST_F(QuenlixImageScene, ShowsWhatTheControlPaintsOnceLoaded) {
    // The picture has an alpha channel, which PNG stores without loss, so the file gives the item
    // the same pixels that the reference control gets directly.
    TBitmap picture;
    picture.SetImage(AlphaPicture(30, 12));
    ASSERT_TRUE(ToQImage(picture).save(Path("alpha.png"), "PNG"));
    // A Qt Quick item is smooth by default. It is turned off here because the reference below
    // never turns smoothing on.
    QuenlixImage* image = Show(QStringLiteral("smooth: false; center: true; scaleStyle: QuenlixImage.Scale; "
                                              "fillColor: \"#102030\"; source: \"alpha.png\""));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Ready; }, WaitMs))
        << image->status() << " " << image->errorString().toStdString();
    // The implicit size comes from the picture, 30 wide, although the anchors make the item itself
    // 61 wide.
    EXPECT_EQ(image->implicitWidth(), 30);

    // The same picture, styles, size and fill colour set through the control's own methods,
    // painted without a scene.
    const QImage expected = FrameworkPaint(
        [](TQuenlix& c) {
            SetPicture(c, AlphaPicture(30, 12));
            c.SetScaleStyle(ssScale);
            c.SetCenter(true);
        },
        61, 43, RGB(0x10, 0x20, 0x30));
    // The scene graph draws the item's texture at the next frame.
    QImage shown;
    // Ready can come before the frame that shows the picture, so the window is grabbed again until
    // it matches. The last grab is kept outside the lambda for the size check below.
    const bool same = QTest::qWaitFor(
        [&] {
            shown = Opaque(View.grabWindow());
            return shown == expected;
        },
        WaitMs);
    EXPECT_TRUE(same);
    // Tells a grab of the wrong size, such as one from a scaled screen, from one with wrong
    // pixels.
    EXPECT_EQ(shown.size(), QSize(61, 43));
}

// Both directions of scaling are checked: 150 x 100 shrinks to 61 x 43 by about 0.41 and 0.43,
// while 20 x 9 grows by about 3.1 and 4.8.
TEST_F(QuenlixImageScene, ASmoothedSourceShowsWhatTheControlPaintsSmoothed) {
    // Reduced and enlarged into the 61 x 43 item: the drawing made beside the
    // decode must be the paint's own.
    for (const QSize size : {QSize(150, 100), QSize(20, 9)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        TBitmap picture;
        picture.SetImage(BlocksPicture(size.width(), size.height()));
        // The width makes the name differ per pass (blocks150.png, blocks20.png), so the second
        // scene cannot be given the first picture under the same URL.
        const QString name = QStringLiteral("blocks%1.png").arg(size.width());
        ASSERT_TRUE(ToQImage(picture).save(Path(name), "PNG"));
        // The properties leave smooth out on purpose, so the item's default is what gets tested.
        QuenlixImage* image = Show(
            QStringLiteral("scaleStyle: QuenlixImage.StretchXY; fillColor: \"#102030\"; source: \"%1\"").arg(name));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->smooth());
        ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Ready; }, WaitMs));
        const QImage expected = FrameworkPaint(
            [&](TQuenlix& c) {
                SetPicture(c, BlocksPicture(size.width(), size.height()));
                c.SetScaleStyle(ssStretchXY);
                c.SetSmooth(true);
            },
            61, 43, RGB(0x10, 0x20, 0x30));
        // The comparison is exact: one differing pixel keeps it false until the time runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Opaque(View.grabWindow()) == expected; }, WaitMs));
    }
}

TEST_F(QuenlixImageScene, AnUnreadableSourceIsAnErrorAndThePictureStays) {
    // QImage's equality covers size and format as well as pixels, so the picture kept later must
    // still be an RGB32 image of 8 x 6.
    QImage kept(8, 6, QImage::Format_RGB32);
    kept.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(kept.save(Path("kept.png"), "PNG"));
    QuenlixImage* image = Show(QStringLiteral("source: \"kept.png\""));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Ready; }, WaitMs))
        << image->status() << " " << image->errorString().toStdString();

    image->setSource(QUrl::fromLocalFile(Path("missing.png")));
    // Even a missing file starts as Loading. The failure arrives later through the event loop,
    // hence the wait that follows.
    EXPECT_EQ(image->status(), QuenlixImage::Loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Error; }, WaitMs));
    EXPECT_FALSE(image->errorString().isEmpty());
    EXPECT_EQ(image->image(), kept);

    // An empty URL takes effect at once, without a wait, and unlike a failed load it does remove
    // the picture.
    image->setSource(QUrl());
    EXPECT_EQ(image->status(), QuenlixImage::Null);
    EXPECT_TRUE(image->image().isNull());
}

// A source that cannot be opened is worded as the widget's loads word it:
// the framework's own EFOpenError words.
TEST_F(QuenlixImageScene, ASourceThatCannotBeOpenedIsWordedAsTheFrameworkWordsIt) {
    QuenlixImage* image = Show(QString());
    ASSERT_NE(image, nullptr);
    // Two known extensions and none at all: the wording must not depend on what format the name
    // suggests.
    for (const QString name : {"missing.jpg", "missing.png", "missing"}) {
        SCOPED_TRACE(name.toStdString());
        // The expected words are taken from a real failure to open the same path, so the test
        // holds no copy of the text.
        std::string words;
        try {
            const TFileStream file(Path(name).toStdString(), fmOpenRead);
        } catch (const EFOpenError& e) {
            words = e.Message();
        }
        // Had the open not thrown, the words would still be empty and the comparison below would
        // prove nothing.
        ASSERT_FALSE(words.empty());
        image->setSource(QUrl::fromLocalFile(Path(name)));
        // From the second name on, the status is Error before the source is set. Setting it moves
        // the status to Loading first, so this wait cannot end on the previous name's error.
        ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Error; }, WaitMs));
        EXPECT_EQ(image->errorString().toStdString(), words);
    }
}

TEST_F(QuenlixImageScene, OperationsAreInvokableFromQml) {
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 100, 200));
    QuenlixImage* image = Show(QString());
    ASSERT_NE(image, nullptr);
    image->setImage(picture);
    // The spy is made after setImage, so it counts just the change made by the operation.
    QSignalSpy changed(image, &QuenlixImage::pictureChanged);
    // invokeMethod returns false when no invokable method has that name. On the object's own
    // thread the call is direct, so the result can be read on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(image, "invert"));
    EXPECT_EQ(changed.count(), 1);
    // Each channel becomes 255 minus itself: 10, 100, 200 turn into 245, 155, 55.
    EXPECT_EQ(image->image().pixel(2, 1), qRgb(245, 155, 55));
    ASSERT_TRUE(QMetaObject::invokeMethod(image, "rotateClockwise"));
    EXPECT_EQ(image->image().size(), QSize(3, 5));
    // setProperty returns true for a declared property and false when it merely adds a dynamic
    // one, so this also proves that the property exists.
    EXPECT_TRUE(image->setProperty("scaleStyle", QuenlixImage::StretchXY));
    EXPECT_EQ(image->control()->ScaleStyle(), ssStretchXY);
}

// A phone photo stored under orientation 6, and what the control shows of it upright after Operations.
struct TPhonePhoto {
    QString Path;
    QImage Upright;
    // The reference decodes the same file instead of using Upright, because JPEG is lossy and the
    // decoded pixels differ from the drawn ones. Operations runs after the load, on the upright
    // picture.
    QImage Reference(const std::function<void(TQuenlix&)>& Operations) const {
        TQuenlix control(nullptr);
        // Both settings go before the load, so that the file is decoded under them.
        control.SetApplyOrientation(true);
        control.SetApplyColorProfile(true);
        EXPECT_TRUE(control.LoadFromFile(Path.toStdString()));
        Operations(control);
        return ToQImage(*control.Picture()->Bitmap());
    }
};

TPhonePhoto WritePhonePhoto(const QString& Path) {
    TPhonePhoto photo{Path, PhoneScene(24, 40)};
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Orientation 6 tells a viewer to turn the stored pixels 90 degrees clockwise, so the 24 x 40
    // scene is stored as 40 x 24. The file is closed when it goes out of scope, before a scene
    // reads it.
    file.write(PhoneJpeg(StoredForSix(photo.Upright), 6));
    return photo;
}

TEST_F(QuenlixImageScene, ASourceWithBrightnessFortyShowsThePhotoUprightAndAdjusted) {
    const TPhonePhoto photo = WritePhonePhoto(Path("phone.jpg"));
    QuenlixImage* image = Show(QStringLiteral("source: \"phone.jpg\"; brightness: 40; smooth: false"));
    ASSERT_NE(image, nullptr);
    // Waiting for the end of Loading, not for Ready, lets a failed load stop here at once and
    // report its error text in the next check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() != QuenlixImage::Loading; }, WaitMs));
    ASSERT_EQ(image->status(), QuenlixImage::Ready) << image->errorString().toStdString();
    EXPECT_EQ(image->progress(), 1.0);
    EXPECT_EQ(image->image(), photo.Reference([](TQuenlix& c) { c.Brightness(40); }));
    // The size must be the upright 24 x 40, not the stored 40 x 24.
    EXPECT_EQ(QSizeF(image->implicitWidth(), image->implicitHeight()), QSizeF(photo.Upright.size()));
    // On the window: the top-left corner of the upright photo is its red block.
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.grabWindow().pixelColor(2, 2).red() > 200; }, WaitMs));
}

TEST_F(QuenlixImageScene, BoundPropertiesFollowTheirSourceAndSaveIsInvokable) {
    const TPhonePhoto photo = WritePhonePhoto(Path("phone.jpg"));
    // level is a property declared on the item in QML, and brightness is bound to it, so writing
    // level from C++ changes brightness through the binding.
    QuenlixImage* image = Show(QStringLiteral("source: \"phone.jpg\"; property int level: 0; brightness: level; "
                                              "saturation: 30; contrast: -20; pictureRotation: 90"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Ready; }, WaitMs));
    // The 41 values must not pile up. Each adjustment has to start from the loaded picture, or the
    // steps 0 to 40 would add up to 820 instead of ending at 40.
    for (int v = 0; v <= 40; ++v) image->setProperty("level", v);  // as a slider dragged would
    EXPECT_EQ(image->brightness(), 40);
    // Rotation comes first, then a single adjustment whose arguments are saturation 30, contrast
    // -20 and brightness 40, whatever order the scene names them in.
    EXPECT_EQ(image->image(), photo.Reference([](TQuenlix& c) {
        c.RotateClockwise();
        c.AdjustImage(30, -20, 40);
    }));
    bool ok = false;
    const QString saved = Path("x.jpg");
    // The outer result says just that the method was found and called. Whether the file was saved
    // is in ok, which starts false.
    ASSERT_TRUE(QMetaObject::invokeMethod(image, "save", Q_RETURN_ARG(bool, ok), Q_ARG(QString, saved), Q_ARG(int, -1)));
    ASSERT_TRUE(ok) << image->errorString().toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();  // the EXIF block is checked entry by entry in the widget's tests
    // The date and model stored in the source photo must reach the saved file, although its pixels
    // were rotated and adjusted.
    EXPECT_TRUE(bytes.contains(PhoneDate));
    EXPECT_TRUE(bytes.contains(PhoneModel));
    // The spy has to exist before the call, or the signal could be missed. Its first argument
    // tells whether the save succeeded.
    QSignalSpy done(image, &QuenlixImage::saved);
    ASSERT_TRUE(QMetaObject::invokeMethod(image, "saveAsync", Q_ARG(QString, Path("y.png")), Q_ARG(int, -1)));
    ASSERT_TRUE(done.wait(WaitMs));
    EXPECT_TRUE(done.at(0).at(0).toBool());
}

TEST_F(QuenlixImageScene, AutoTransformOffShowsThePhotoAsStoredAndReloads) {
    const TPhonePhoto photo = WritePhonePhoto(Path("phone.jpg"));
    QuenlixImage* image = Show(QStringLiteral("source: \"phone.jpg\"; autoTransform: false"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() == QuenlixImage::Ready; }, WaitMs));
    // Without the transform the picture keeps its stored layout, 40 x 24.
    EXPECT_EQ(image->image().size(), photo.Upright.size().transposed());
    image->setAutoTransform(true);  // loads the source again
    // Waits on the size because the old picture stays until the reload is done. The status must be
    // Ready by the time the new one is seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->image().size() == photo.Upright.size(); }, WaitMs));
    EXPECT_EQ(image->status(), QuenlixImage::Ready);
}

TEST_F(QuenlixImageScene, SourcesAreFilesOrResourcesAndOtherSchemesAreRefused) {
    QuenlixImage* image = Show(QStringLiteral("source: \"qrc:/quenlix_test/startup.bmp\""));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() != QuenlixImage::Loading; }, WaitMs));
    ASSERT_EQ(image->status(), QuenlixImage::Ready) << image->errorString().toStdString();
    // Qt reads the same resource by its ":/" path. The conversion is needed because images of
    // different formats never compare equal.
    EXPECT_EQ(image->image(), QImage(QStringLiteral(":/quenlix_test/startup.bmp")).convertToFormat(image->image().format()));
    for (const char* refused : {"http://example.com/a.jpg", "data:image/png;base64,AAAA"}) {
        SCOPED_TRACE(refused);
        QSignalSpy errors(image, &QuenlixImage::errorOccurred);
        image->setSource(QUrl(QString::fromLatin1(refused)));
        // A refused scheme is an error right away, with no Loading phase to wait for. The message
        // must name qrc: as a scheme that is accepted.
        EXPECT_EQ(image->status(), QuenlixImage::Error);
        EXPECT_TRUE(image->errorString().contains(QStringLiteral("qrc:"))) << image->errorString().toStdString();
        EXPECT_EQ(errors.count(), 1);
        EXPECT_FALSE(image->image().isNull()) << "the picture shown stays";
    }
    // The scheme is accepted here, so the failure comes from the load itself, which finds no such
    // resource.
    image->setSource(QUrl(QStringLiteral("qrc:/quenlix_test/missing.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() != QuenlixImage::Loading; }, WaitMs));
    EXPECT_EQ(image->status(), QuenlixImage::Error);
}

TEST_F(QuenlixImageScene, SourceSizeBringsThePictureDownAreaAveragedKeepingItsProportions) {
    QImage picture(200, 100, QImage::Format_RGB32);
    // Neighbouring pixels differ, so averaging the wrong area would show. Red reaches 199 and
    // green 198, both within a byte, while blue wraps.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) picture.setPixel(x, y, qRgb(x, 2 * y, (x * y) & 0xFF));
    ASSERT_TRUE(picture.save(Path("big.png")));
    struct TCase {
        const char* Properties;
        QSize Expected;
    };
    // The smaller factor wins and is capped at 1. Width 40 is a fifth, giving 40 x 20, and height
    // 25 a quarter, giving 50 x 25. For 60 x 60 the factors are 0.3 and 0.6, so 0.3 gives 60 x 30.
    const TCase cases[] = {
        {"sourceSize.width: 40", {40, 20}},
        {"sourceSize.height: 25", {50, 25}},
        {"sourceSize: Qt.size(60, 60)", {60, 30}},
        {"sourceSize: Qt.size(400, 300)", {200, 100}},  // never enlarged
        {"", {200, 100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Properties);
        QuenlixImage* image = Show(QStringLiteral("source: \"big.png\"; %1").arg(QString::fromLatin1(c.Properties)));
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() != QuenlixImage::Loading; }, WaitMs));
        ASSERT_EQ(image->status(), QuenlixImage::Ready);
        EXPECT_EQ(image->image().size(), c.Expected);
        // One case is also compared pixel by pixel: the file decoded at full size, then reduced by
        // PrepareSmoothing to the whole 40 x 20 target.
        if (c.Expected.width() == 40) {
            TPicture full;
            full.LoadFromFile(Path("big.png").toStdString());
            // Graphic returns the base type, and the cast yields null if the loaded graphic is no
            // bitmap, which the assertion catches before it is dereferenced.
            const auto* bitmap = dynamic_cast<const TBitmap*>(full.Graphic());
            ASSERT_NE(bitmap, nullptr);
            const TRect all{0, 0, 40, 20};
            TBitmap expected;
            expected.SetImage(PrepareSmoothing(*bitmap->Image(), all, all).Pixels);
            EXPECT_EQ(image->image(), ToQImage(expected));
            EXPECT_EQ(image->sourceSize().width(), 40);
        }
    }
}

// A JPEG source with a sourceSize is decoded reduced by libjpeg's DCT scaling
// and then area-averaged: the library's load at that size, byte for byte.
TEST_F(QuenlixImageScene, AJpegSourceSizeIsTheLibrarysLoadAtThatSize) {
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) picture.setPixel(x, y, qRgb(x & 0xFF, (2 * y) & 0xFF, (x * y) & 0xFF));
    ASSERT_TRUE(picture.save(Path("big.jpg"), "JPEG", 90));
    QuenlixImage* image = Show(QStringLiteral("source: \"big.jpg\"; sourceSize.width: 90"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->status() != QuenlixImage::Loading; }, WaitMs));
    ASSERT_EQ(image->status(), QuenlixImage::Ready);
    TPicture expected;
    TLoadOptions options;
    options.FitWidth = 90;
    // Just the width is meant to limit the size, so the height gets the largest side allowed and
    // never decides the factor.
    options.FitHeight = TPictureLimits::SideCeiling;
    expected.LoadFromFile(Path("big.jpg").toStdString(), options);
    const auto* bitmap = dynamic_cast<const TBitmap*>(expected.Graphic());
    ASSERT_NE(bitmap, nullptr);
    // 300 * 90 / 400 is 67.5, which rounds up to 68.
    EXPECT_EQ(image->image().size(), QSize(90, 68));
    EXPECT_EQ(image->image(), ToQImage(*bitmap));
}

// progress as Qt Quick's Image has it: rising while a large JPEG (baseline or
// progressive) or PNG decodes, 1 once Ready, 0 when the source is cleared.
TEST_F(QuenlixImageScene, ProgressRisesWhileALargeSourceDecodesAndIsOneWhenReady) {
    for (const TLargePicture& c : LargePictures) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Write(Path(c.Name)));
        // The scene starts without a source so that both connections are in place before the load
        // begins and no early change is missed.
        QuenlixImage* image = Show(QString());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->status(), QuenlixImage::Null);
        EXPECT_EQ(image->progress(), 0.0);
        std::vector<qreal> progress;
        std::vector<QuenlixImage::Status> statuses;
        const QMetaObject::Connection a = QObject::connect(image, &QuenlixImage::progressChanged, image,
                                                           [&] { progress.push_back(image->progress()); });
        const QMetaObject::Connection b = QObject::connect(image, &QuenlixImage::statusChanged, image,
                                                           [&] { statuses.push_back(image->status()); });
        image->setSource(QUrl::fromLocalFile(Path(c.Name)));
        ASSERT_TRUE(RunEventsUntil([&] { return image->status() != QuenlixImage::Loading; }, 2 * WaitMs));
        ASSERT_EQ(image->status(), QuenlixImage::Ready) << image->errorString().toStdString();
        // The exact sequence: no repeated Loading and no passing Null or Error in between.
        EXPECT_EQ(statuses, (std::vector<QuenlixImage::Status>{QuenlixImage::Loading, QuenlixImage::Ready}));
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0);
        int between = 0;
        for (size_t i = 0; i < progress.size(); ++i) {
            if (progress[i] > 0 && progress[i] < 1) ++between;
            // The rise must be strict, so a signal that repeats the last value fails too. For
            // example 0.3, 0.6, 1 passes, with two values between the ends.
            if (i > 0) {
                EXPECT_GT(progress[i], progress[i - 1]) << i;
            }
        }
        EXPECT_GE(between, 2) << "values while the file decodes";
        image->setSource(QUrl());
        EXPECT_EQ(image->status(), QuenlixImage::Null);
        EXPECT_EQ(image->progress(), 0.0);
        // The lambdas write to vectors local to this pass, while the item lives until the next
        // Show or the end of the test. Left connected, a later signal would write to destroyed
        // vectors.
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
}

TEST_F(QuenlixImageScene, AnAnimatedSourcePlaysUntilAnOperation) {
    // Four full-screen frames of 20 ms, looping for ever.
    std::vector<TGifFrameSpec> frames;
    // The frames differ in their last value alone. GIF counts delays in hundredths of a second, so
    // 2 is 20 ms.
    for (int i = 0; i < 4; ++i) frames.push_back({0, 0, 12, 9, 1, -1, 2, false, i});
    const std::string gif = MakeAnimatedGif(12, 9, frames, 0);
    QFile file(Path("moving.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif.data(), static_cast<qint64>(gif.size()));
    // The file object is still in scope when the scene loads, so it is closed by hand to get its
    // bytes onto the disk.
    file.close();

    QuenlixImage* image = Show(QStringLiteral("smooth: false; scaleStyle: QuenlixImage.StretchXY; source: \"moving.gif\""));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->property("animate").toBool());
    QSignalSpy shown(image, &QuenlixImage::frameChanged);
    // Frames shown before the spy existed are not counted, which does no harm since the animation
    // loops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() >= 3; }, WaitMs)) << "frames shown: " << shown.count();
    // The window shows the frames as they change.
    const QImage before = View.grabWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return View.grabWindow() != before; }, WaitMs));

    ASSERT_TRUE(QMetaObject::invokeMethod(image, "toGray"));
    // The operation stops the animation at once, so the count taken next is final.
    EXPECT_FALSE(image->control()->Animating());
    const int seen = shown.count();
    // qWait keeps handling events, so a frame timer still running would fire and raise the count.
    QTest::qWait(120);  // six frame delays
    EXPECT_EQ(shown.count(), seen);
}

}  // namespace
