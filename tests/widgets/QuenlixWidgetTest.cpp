// QuenlixWidget in a plain Qt Widgets program (no framework form, no framework
// loop, no TQtBackend): what it shows, its properties and operations, loading,
// and that it leaves the application's settings alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

#include "quenlix/control/Quenlix.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

// Compares QuenlixWidget with the framework control it wraps. Most checks set up the widget and a
// separate TQuenlix in the same way, then compare the widget's grabbed pixels with FrameworkPaint,
// or its image with the control's picture. Signal spies count notifications and run the event loop
// while asynchronous loads finish. The smoothing tests also read a per-thread counter of
// SmoothStretch runs; reference paints can raise it too, so the order of reading the counter and
// painting matters. The file tests share a fixture that owns a temporary directory.
constexpr int WaitMs = 10000;  // a bound on every wait; a healthy load takes milliseconds

// Reference paints need the colour the widget has behind its picture; with another one, margins
// and see-through pixels would differ even if the painting were right.
TColor BackgroundOf(const QWidget& Widget) {
    const QColor c = Widget.palette().color(QPalette::Window);
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

// QWidget::grab renders a widget that was not shown, so a test can read pixels without opening a
// window.
QImage Grab(QuenlixWidget& Widget) { return Opaque(Widget.grab().toImage()); }

// ------------------------------------------------------------ same pixels as the framework

struct TDisplay {
    TScaleStyle Style;
    // Large selects a picture bigger than the 61 x 43 widget in both directions, otherwise one
    // that fits inside it.
    bool Center, Border, Transparent, Alpha, Large;
};

std::string Describe(const TDisplay& d) {
    return "style " + std::to_string(d.Style) + (d.Center ? " center" : "") + (d.Border ? " border" : "") +
           (d.Transparent ? " transparent" : "") + (d.Alpha ? " alpha" : "") + (d.Large ? " large" : " small");
}

// Applied both to the widget's own control and to the reference, so a difference in pixels cannot
// come from different settings. It sets every field of TDisplay, which lets one widget be reused
// from case to case.
void Configure(TQuenlix& Control, const TDisplay& d) {
    const int w = d.Large ? 90 : 23, h = d.Large ? 70 : 17;
    SetPicture(Control, d.Alpha ? AlphaPicture(w, h) : BlocksPicture(w, h));
    Control.SetScaleStyle(d.Style);
    Control.SetCenter(d.Center);
    Control.SetBorder(d.Border);
    Control.SetTransparent(d.Transparent);
}

TEST(QuenlixWidget, UnsmoothedShowsExactlyWhatTheControlPaints) {
    // One widget goes through all the cases, so something left over from the case before would
    // show up as a mismatch.
    QuenlixWidget widget;
    widget.setSmooth(false);
    widget.resize(61, 43);
    int cases = 0;
    for (TScaleStyle style : {ssNormal, ssScale, ssStretchXY, ssStretchX, ssStretchY})
        for (int flags = 0; flags < 32; ++flags) {
            const TDisplay d{style, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0,
                             (flags & 16) != 0};
            SCOPED_TRACE(Describe(d));
            Configure(*widget.control(), d);
            const QImage expected =
                FrameworkPaint([&](TQuenlix& c) { Configure(c, d); }, 61, 43, BackgroundOf(widget));
            ASSERT_EQ(Grab(widget), expected);
            ++cases;
        }
    // Five styles times 32 flag combinations; a loop that ended early or skipped a case would miss
    // this total.
    EXPECT_EQ(cases, 160);
}

TEST(QuenlixWidget, FollowsItsSize) {
    QuenlixWidget widget;
    widget.setSmooth(false);
    widget.setScaleStyle(QuenlixWidget::StretchXY);
    SetPicture(*widget.control(), BlocksPicture(10, 6));
    // Larger than the 10 x 6 picture, then narrower but taller, then a single pixel. Style and
    // picture are set once, so the resize alone must bring the new drawing.
    for (QSize size : {QSize(30, 20), QSize(7, 40), QSize(1, 1)}) {
        widget.resize(size);
        const QImage shown = Grab(widget);
        ASSERT_EQ(shown.size(), size);
        EXPECT_EQ(shown, FrameworkPaint(
                             [](TQuenlix& c) {
                                 SetPicture(c, BlocksPicture(10, 6));
                                 c.SetScaleStyle(ssStretchXY);
                             },
                             size.width(), size.height(), BackgroundOf(widget)));
    }
}

// ------------------------------------------------------------ properties

TEST(QuenlixWidget, PropertiesReachTheControl) {
    QuenlixWidget widget;
    QSignalSpy changed(&widget, &QuenlixWidget::displayChanged);
    // setProperty returns false for a name the class does not declare or a value it cannot
    // convert, so the results are checked too. The style is given by its enumerator's name, which
    // works for an enum known to Qt's meta-object system.
    EXPECT_TRUE(widget.setProperty("scaleStyle", "StretchX"));
    EXPECT_EQ(widget.control()->ScaleStyle(), ssStretchX);
    EXPECT_TRUE(widget.setProperty("center", true));
    EXPECT_TRUE(widget.control()->Center());
    EXPECT_TRUE(widget.setProperty("border", true));
    EXPECT_TRUE(widget.control()->Border());
    EXPECT_TRUE(widget.setProperty("overSize", true));
    EXPECT_TRUE(widget.control()->OverSize());
    EXPECT_TRUE(widget.setProperty("transparent", true));
    EXPECT_TRUE(widget.control()->Transparent());
    EXPECT_TRUE(widget.setProperty("smooth", false));
    EXPECT_FALSE(widget.control()->Smooth());
    EXPECT_TRUE(widget.setProperty("scaleRatio", 140));
    EXPECT_EQ(widget.control()->ScaleRatio(), 100);
    // Seven properties were written but six signals are expected. The ratio asked for as 140 ends
    // at 100, and the total leaves no room for a signal from it when the other six send one each.
    EXPECT_EQ(changed.count(), 6);
    widget.setCenter(true);  // no change, no signal
    EXPECT_EQ(changed.count(), 6);
}

TEST(QuenlixWidget, SmoothIsOnByDefaultAndTheControlsDefaultStaysOff) {
    QuenlixWidget widget;
    EXPECT_TRUE(widget.smooth());
    // A bare control starts unsmoothed, so references for a widget with default settings have to
    // switch smoothing on themselves.
    TQuenlix plain(nullptr);
    EXPECT_FALSE(plain.Smooth());
}

TEST(QuenlixWidget, SizeHintIsThePictureAsAutoSizeWouldSizeTheControl) {
    QuenlixWidget widget;
    widget.setImage(QImage(37, 21, QImage::Format_RGB32));
    EXPECT_EQ(widget.sizeHint(), QSize(37, 21));
    widget.setBorder(true);
    // The border takes one pixel on each side, so 37 x 21 becomes 39 x 23.
    EXPECT_EQ(widget.sizeHint(), QSize(39, 23));
}

// ------------------------------------------------------------ operations

struct TOperation {
    const char* Name;
    // The widget's slot and the control call that must have the same effect on an equal picture.
    std::function<void(QuenlixWidget&)> Slot;
    std::function<void(TQuenlix&)> Control;
};

TEST(QuenlixWidget, OperationsChangeThePictureAsTheControlDoes) {
    // Contrast is paired with AdjustImage(0, 35, 0), which ties the slot to the second argument.
    // The three different values in the applyAdjust case would expose swapped arguments.
    const TOperation operations[] = {
        {"applyAdjust", [](QuenlixWidget& w) { w.applyAdjust(30, -20, 15); },
         [](TQuenlix& c) { c.AdjustImage(30, -20, 15); }},
        {"applyBrightness", [](QuenlixWidget& w) { w.applyBrightness(25); }, [](TQuenlix& c) { c.Brightness(25); }},
        {"applySaturation", [](QuenlixWidget& w) { w.applySaturation(-40); }, [](TQuenlix& c) { c.Saturation(-40); }},
        {"applyContrast", [](QuenlixWidget& w) { w.applyContrast(35); }, [](TQuenlix& c) { c.AdjustImage(0, 35, 0); }},
        {"toGray", [](QuenlixWidget& w) { w.toGray(); }, [](TQuenlix& c) { c.ToGray(); }},
        {"invert", [](QuenlixWidget& w) { w.invert(); }, [](TQuenlix& c) { c.Invert(); }},
        {"flipHorizontal", [](QuenlixWidget& w) { w.flipHorizontal(); }, [](TQuenlix& c) { c.FlipHorizontal(); }},
        {"flipVertical", [](QuenlixWidget& w) { w.flipVertical(); }, [](TQuenlix& c) { c.FlipVertical(); }},
        {"rotateClockwise", [](QuenlixWidget& w) { w.rotateClockwise(); }, [](TQuenlix& c) { c.RotateClockwise(); }},
        {"rotateCounterClockwise", [](QuenlixWidget& w) { w.rotateCounterClockwise(); },
         [](TQuenlix& c) { c.RotateCounterClockwise(); }},
    };
    for (const TOperation& op : operations) {
        SCOPED_TRACE(op.Name);
        QuenlixWidget widget;
        widget.resize(40, 30);
        // Widget and reference get pictures from separate calls. At 19 x 11 a quarter turn changes
        // the size to 11 x 19, so a missing rotation shows even before pixels are compared.
        SetPicture(*widget.control(), BlocksPicture(19, 11));
        TQuenlix reference(nullptr);
        SetPicture(reference, BlocksPicture(19, 11));

        // Created after the picture is set, so it counts the operation alone.
        QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);
        op.Slot(widget);
        op.Control(reference);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(widget.image(), ToQImage(*reference.Picture()->Bitmap()));
    }
}

TEST(QuenlixWidget, ImageInAndOut) {
    QuenlixWidget widget;
    QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);
    QImage image(9, 5, QImage::Format_ARGB32);
    // An alpha of 99 must come back with the colour unchanged, as the image is compared whole.
    image.fill(qRgba(10, 200, 30, 99));
    widget.setImage(image);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(widget.image(), image);
    EXPECT_EQ(widget.control()->Picture()->Width(), 9);
    // A null image takes the picture away again; it is not ignored.
    widget.setImage(QImage());
    EXPECT_TRUE(widget.image().isNull());
}

// ------------------------------------------------------------ loading

class QuenlixWidgetFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable directory.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    // A PNG of W x H in one colour, written by Qt.
    QString WritePng(const QString& Name, int W, int H, QRgb Color) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Color);
        const QString path = Dir.filePath(Name);
        // ASSERT_TRUE needs a function that returns void, so a failed save is reported with
        // EXPECT_TRUE and the path is returned all the same.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString WriteBytes(const QString& Name, const QByteArray& Bytes) {
        const QString path = Dir.filePath(Name);
        // The file object closes when the function returns, so the bytes are on their way to disk
        // before a test opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    QTemporaryDir Dir;
};

TEST_F(QuenlixWidgetFiles, LoadFileShowsThePicture) {
    QuenlixWidget widget;
    QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);
    ASSERT_TRUE(widget.loadFile(WritePng("a.png", 12, 8, qRgb(1, 2, 3))));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(widget.image().size(), QSize(12, 8));
    EXPECT_EQ(widget.image().pixel(5, 5), qRgb(1, 2, 3));
}

// Both load paths word the same failure the same way.
TEST_F(QuenlixWidgetFiles, UnreadableFilesReportAndKeepThePicture) {
    // One file that does not exist and three that start with a valid signature but hold no usable
    // image. The explicit lengths matter for the BMP bytes: without a length, QByteArray would
    // stop at the first zero byte.
    const QString cases[] = {
        Dir.filePath("missing.png"),
        WriteBytes("broken.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x')),
        WriteBytes("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, 'x')),
        WriteBytes("short.bmp", QByteArray("BM\x40\0\0\0", 6)),
    };
    QuenlixWidget widget;
    ASSERT_TRUE(widget.loadFile(WritePng("kept.png", 6, 4, qRgb(50, 60, 70))));
    const QImage kept = widget.image();
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // New spies for each file, so the counts below start at zero.
        QSignalSpy failed(&widget, &QuenlixWidget::loadFailed);
        QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);
        EXPECT_FALSE(widget.loadFile(path));
        // No event has run since loadFile, so the synchronous path must send its signal before it
        // returns.
        ASSERT_EQ(failed.count(), 1);
        EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
        widget.loadFileAsync(path);
        // The wait runs the event loop, through which the worker's result arrives. The signal
        // therefore cannot have slipped by between the request and this line.
        ASSERT_TRUE(failed.wait(WaitMs));
        ASSERT_EQ(failed.count(), 2);
        EXPECT_EQ(failed.at(1).at(0).toString(), failed.at(0).at(0).toString());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(widget.image(), kept);
    }
}

// A file that cannot be opened, whatever its name says it holds (the control
// decodes JPEG names itself): the framework's own EFOpenError words, from
// loadFile and from loadFileAsync.
TEST_F(QuenlixWidgetFiles, AFileThatCannotBeOpenedIsWordedAsTheFrameworkWordsIt) {
    // A directory with a JPEG name exists but cannot be opened as a file, which is a different
    // failure from a missing name.
    QDir(Dir.path()).mkdir("folder.jpg");
    const QString paths[] = {Dir.filePath("missing.jpg"), Dir.filePath("missing.JPEG"), Dir.filePath("missing.png"),
                             Dir.filePath("missing"), Dir.filePath("folder.jpg")};
    QuenlixWidget widget;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // The expected text is taken from the framework's own exception, so the test holds no copy
        // of the wording. If nothing is thrown the string stays empty and the check below stops
        // the test.
        std::string words;
        try {
            const TFileStream file(path.toStdString(), fmOpenRead);
        } catch (const EFOpenError& e) {
            words = e.Message();
        }
        ASSERT_FALSE(words.empty());
        QSignalSpy failed(&widget, &QuenlixWidget::loadFailed);
        EXPECT_FALSE(widget.loadFile(path));
        widget.loadFileAsync(path);
        ASSERT_TRUE(failed.wait(WaitMs));
        // Fatal, because reading the second entry is valid only when both loads have reported.
        ASSERT_EQ(failed.count(), 2);
        EXPECT_EQ(failed.at(0).at(0).toString().toStdString(), words);
        EXPECT_EQ(failed.at(1).at(0).toString().toStdString(), words);
    }
}

TEST_F(QuenlixWidgetFiles, QuickAsyncRequestsShowOnlyTheLast) {
    QStringList paths;
    // Size and red value both carry the index: the last file is 209 x 159 with red 9, which
    // identifies the picture shown at the end.
    for (int i = 0; i < 10; ++i) paths << WritePng(QStringLiteral("p%1.png").arg(i), 200 + i, 150 + i, qRgb(i, 0, 0));
    QuenlixWidget widget;
    QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);
    for (const QString& path : paths) widget.loadFileAsync(path);
    // True at once, since no event has run that could have delivered a result.
    EXPECT_TRUE(widget.loading());
    ASSERT_TRUE(changed.wait(WaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.loading(); }, WaitMs));
    QTest::qWait(20);  // nothing else arrives
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(widget.image().size(), QSize(209, 159));
    EXPECT_EQ(widget.image().pixel(0, 0), qRgb(9, 0, 0));
}

TEST_F(QuenlixWidgetFiles, AsyncLoadShowsWhatTheSyncLoadShowsWithoutSmoothingOnTheGuiThread) {
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) picture.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    const QString path = Dir.filePath("p.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    for (const bool smooth : {true, false}) {
        for (const QuenlixWidget::ScaleStyle style : {QuenlixWidget::Scale, QuenlixWidget::StretchX}) {
            SCOPED_TRACE(std::string(smooth ? "smooth" : "picked") + " style " + std::to_string(style));
            // Size and style are set before loading, so the worker can make the drawing for the
            // place the first paint will use.
            auto configure = [&](QuenlixWidget& w) {
                w.setSmooth(smooth);
                w.setScaleStyle(style);
                w.setCenter(true);
                w.resize(61, 43);
            };
            QuenlixWidget sync, async;
            configure(sync);
            configure(async);
            ASSERT_TRUE(sync.loadFile(path));
            QSignalSpy changed(&async, &QuenlixWidget::pictureChanged);
            async.loadFileAsync(path);
            ASSERT_TRUE(changed.wait(WaitMs));
            // Read after the load, so the difference measures the paint alone. The synchronous
            // widget is grabbed after the check because its paint may resample on this thread.
            const uint64_t runsHere = SmoothStretchRunsOnThisThread();
            const QImage shown = Grab(async);
            // The worker made the smoothed drawing: the first paint only copies it.
            EXPECT_EQ(SmoothStretchRunsOnThisThread(), runsHere);
            EXPECT_EQ(shown, Grab(sync));
        }
    }
}

TEST_F(QuenlixWidgetFiles, TheSmoothedDrawingIsKeptUntilThePicturePlaceOrPixelsChange) {
    QuenlixWidget widget;
    widget.setScaleStyle(QuenlixWidget::StretchXY);
    widget.resize(40, 30);
    SetPicture(*widget.control(), BlocksPicture(90, 70));
    // Paints a fresh smoothed control. Change runs after the picture and settings are in place, so
    // it acts on the same picture the widget started with.
    auto expected = [](int W, int H, const std::function<void(TQuenlix&)>& Change, TColor Background) {
        return FrameworkPaint(
            [&](TQuenlix& c) {
                SetPicture(c, BlocksPicture(90, 70));
                c.SetScaleStyle(ssStretchXY);
                c.SetSmooth(true);
                Change(c);
            },
            W, H, Background);
    };
    const TColor background = BackgroundOf(widget);
    auto nothing = [](TQuenlix&) {};

    const QImage plain = expected(40, 30, nothing, background);
    // Read after the reference was painted, because that paint resamples on this same thread and
    // would otherwise be counted.
    const uint64_t before = SmoothStretchRunsOnThisThread();
    EXPECT_EQ(Grab(widget), plain);
    widget.repaint();
    EXPECT_EQ(Grab(widget), plain);
    EXPECT_EQ(SmoothStretchRunsOnThisThread(), before + 1) << "repaints of the same drawing resample once";

    // Each change below must show new pixels, not the kept drawing.
    widget.invert();
    EXPECT_EQ(Grab(widget), expected(40, 30, [](TQuenlix& c) { c.Invert(); }, background));
    // The picture stays inverted across the resize, so the reference for the new size inverts
    // again.
    widget.resize(50, 20);
    EXPECT_EQ(Grab(widget), expected(50, 20, [](TQuenlix& c) { c.Invert(); }, background));
    // Pixels written straight into the bitmap, then shown by an invalidate.
    auto writeCorner = [](TQuenlix& c) {
        // Covers the top left 45 x 35 pixels of the 90 x 70 picture, a quarter of it. Writing
        // through the image does not go through a widget operation, hence the explicit Invalidate
        // afterwards.
        TBitmapImage* image = c.Picture()->Bitmap()->MutableImage();
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 45; ++x) image->SetRGB(x, y, 0x00FF00);
    };
    writeCorner(*widget.control());
    widget.control()->Invalidate();
    EXPECT_EQ(Grab(widget), expected(
                                50, 20,
                                [&](TQuenlix& c) {
                                    // The order follows the widget's history. Writing first and
                                    // inverting afterwards would turn the green corner magenta.
                                    c.Invert();
                                    writeCorner(c);
                                },
                                background));
}

// A picture large enough that the widget makes its smoothed drawings on a
// worker. Until a drawing arrives, a paint shows the picture unsmoothed, or
// after a resize the previous drawing stretched; then, without resampling on
// the GUI thread, the same pixels as a synchronous smoothed paint.
TEST(QuenlixWidget, LargePicturesAreSmoothedOffTheGuiThreadAfterAResize) {
    const auto picture = BlocksPicture(1800, 1200);  // 2.16 million pixels
    QuenlixWidget widget;
    widget.setScaleStyle(QuenlixWidget::StretchXY);
    SetPicture(*widget.control(), picture);
    const TColor background = BackgroundOf(widget);
    auto paint = [&](std::shared_ptr<TBitmapImage> Picture, QSize Size, bool Smooth) {
        return FrameworkPaint(
            [&](TQuenlix& c) {
                SetPicture(c, Picture);
                c.SetScaleStyle(ssStretchXY);
                c.SetSmooth(Smooth);
            },
            Size.width(), Size.height(), background);
    };
    std::shared_ptr<TBitmapImage> previous;  // the drawing shown last
    for (const QSize size : {QSize(60, 40), QSize(90, 50), QSize(45, 70)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        // The first round has no earlier drawing, so the picture itself is expected unsmoothed. In
        // the second round the 60 x 40 drawing is stretched to 90 x 50 by picking pixels.
        const QImage meanwhile = previous ? paint(previous, size, false) : paint(picture, size, false);
        const QImage smoothed = paint(picture, size, true);
        // Taken after both references, since the smoothed one resamples on this thread.
        const uint64_t runsHere = SmoothStretchRunsOnThisThread();
        widget.resize(size);
        // No event has run since the resize: the worker's drawing cannot have arrived.
        EXPECT_EQ(Grab(widget), meanwhile);
        // Grabs again on each poll while events run between polls, until the worker's drawing has
        // replaced the interim one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Grab(widget) == smoothed; }, WaitMs));
        // Covers the interim paint and all the polls: none of them may fall back to smoothing
        // here.
        EXPECT_EQ(SmoothStretchRunsOnThisThread(), runsHere);
        // Made on this thread, so it has to follow the counter check. It rebuilds the full drawing
        // just shown, from which the next round's interim picture is expected to come.
        previous = SmoothStretch(*picture, size.width(), size.height(), {0, 0, size.width(), size.height()});
    }
    // New pixels are never shown through the previous drawing: unsmoothed
    // until their own drawing arrives.
    TQuenlix reference(nullptr);
    // The clone keeps this inversion away from the image the widget was given. If both worked on
    // the same pixels, the widget's own invert would turn them back.
    SetPicture(reference, std::shared_ptr<TBitmapImage>(picture->Clone()));
    reference.Invert();
    const auto inverted = std::shared_ptr<TBitmapImage>(reference.Picture()->Bitmap()->Image()->Clone());
    // The widget still has the last size of the loop, so the inversion is the one thing that
    // changes.
    const QImage meanwhile = paint(inverted, QSize(45, 70), false), smoothed = paint(inverted, QSize(45, 70), true);
    widget.invert();
    EXPECT_EQ(Grab(widget), meanwhile);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Grab(widget) == smoothed; }, WaitMs));
}

// ------------------------------------------------------------ the host application

TEST_F(QuenlixWidgetFiles, LeavesTheApplicationsSettingsAlone) {
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    {
        QuenlixWidget widget;
        widget.resize(50, 40);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, WaitMs));
        ASSERT_TRUE(widget.loadFile(WritePng("a.png", 30, 20, qRgb(9, 9, 9))));
        widget.invert();
        widget.repaint();
    }
    EXPECT_EQ(QApplication::style()->name(), style);
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(QApplication::font(), font);
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), quitOnLast);
    // Null means that no override cursor, such as a wait cursor set during loading, was left
    // behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
