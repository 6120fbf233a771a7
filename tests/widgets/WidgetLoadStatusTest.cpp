// QuenlixWidget's loading status as Qt Quick's Image has it: status through
// each load, progress rising while a large file decodes on the worker, and
// sourceSize giving the library's load at that size from both load paths.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

// Runs widgets against picture files written into a temporary directory and compares what the
// widget reports with what it ends up holding. A recorder is connected before a load starts, so
// the whole sequence of status and progress values can be checked afterwards, in order.
// Asynchronous loads need the event loop: a test starts one, runs events until the status leaves
// Loading, and only then looks at the result. For reduced sizes the reference is a picture loaded
// directly through the library with equivalent options.
constexpr int WaitMs = 20000;  // a bound on every wait; a healthy load takes a fraction of a second

class QuenlixWidgetStatus : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // usable directory.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // GoogleTest builds a new fixture for each test, so each has its own directory, removed with
    // its files when the fixture goes.
    QTemporaryDir Dir;
};

// What a widget reported while it loaded.
struct TReports {
    std::vector<QuenlixWidget::Status> Statuses;
    std::vector<qreal> Progress;
    // The lambdas hold this, so values arrive only in the object that made the connections; a copy
    // would stay as it was when copied.
    explicit TReports(QuenlixWidget& Widget) {
        QObject::connect(&Widget, &QuenlixWidget::statusChanged, &Widget,
                         [this](QuenlixWidget::Status Value) { Statuses.push_back(Value); });
        QObject::connect(&Widget, &QuenlixWidget::progressChanged, &Widget,
                         [this](qreal Value) { Progress.push_back(Value); });
    }
};

// Qt Quick's sourceSize as the library's load options: a side of 0 is free.
TLoadOptions FitOptions(QSize Fit) {
    TLoadOptions options;
    // A free side gets the ceiling, which leaves the other side to decide the scale: {90, 0}
    // limits a 400 x 300 picture by width alone. Negative sides count as free too, as in {-1, 25}.
    options.FitWidth = Fit.width() > 0 ? Fit.width() : TPictureLimits::SideCeiling;
    options.FitHeight = Fit.height() > 0 ? Fit.height() : TPictureLimits::SideCeiling;
    return options;
}

}  // namespace

TEST_F(QuenlixWidgetStatus, ProgressRisesWhileALargeFileDecodesAndIsOneWhenReady) {
    for (const TLargePicture& c : LargePictures) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Write(Path(c.Name)));
        QuenlixWidget widget;
        const TReports reports(widget);
        widget.loadFileAsync(Path(c.Name));
        // No event has run yet, so Loading must be set by the call itself, not by the worker's
        // first report.
        EXPECT_EQ(widget.status(), QuenlixWidget::Loading);
        // Queued calls are taken as they come here, so progress reports do not pile up during a
        // sleep between rounds.
        ASSERT_TRUE(RunEventsUntil([&] { return widget.status() != QuenlixWidget::Loading; }, WaitMs));
        ASSERT_EQ(widget.status(), QuenlixWidget::Ready) << widget.errorString().toStdString();
        EXPECT_EQ(widget.progress(), 1.0);
        EXPECT_EQ(widget.image().size(), QSize(c.W, c.H));
        EXPECT_EQ(reports.Statuses, (std::vector<QuenlixWidget::Status>{QuenlixWidget::Loading, QuenlixWidget::Ready}));
        ASSERT_FALSE(reports.Progress.empty());
        EXPECT_EQ(reports.Progress.back(), 1.0);
        // Counts values strictly inside 0 and 1, so a report of 0 at the start or 1 at the end
        // does not help reach the two required. The comparison with the previous value also fails
        // on a repeat.
        int between = 0;
        for (size_t i = 0; i < reports.Progress.size(); ++i) {
            if (reports.Progress[i] > 0 && reports.Progress[i] < 1) ++between;
            if (i > 0) {
                EXPECT_GT(reports.Progress[i], reports.Progress[i - 1]) << i;
            }
        }
        EXPECT_GE(between, 2) << "values while the file decodes";
    }
}

TEST_F(QuenlixWidgetStatus, StatusFollowsEachLoadAndClear) {
    QImage small(12, 8, QImage::Format_RGB32);
    small.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(small.save(Path("good.png"), "PNG"));
    QFile damaged(Path("damaged.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file exists and can be opened but holds no picture after its first bytes, whereas
    // missing.png is never written: two different ways to end in Error.
    damaged.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, 'x'));
    // Closing flushes the buffered bytes, so the loads below find the complete file.
    damaged.close();
    struct TCase {
        const char* Name;
        QuenlixWidget::Status Ends;
    };
    for (const TCase& c : {TCase{"good.png", QuenlixWidget::Ready}, TCase{"missing.png", QuenlixWidget::Error},
                           TCase{"damaged.jpg", QuenlixWidget::Error}}) {
        SCOPED_TRACE(c.Name);
        QuenlixWidget widget;
        EXPECT_EQ(widget.status(), QuenlixWidget::Null);
        EXPECT_EQ(widget.progress(), 0.0);
        const TReports reports(widget);
        widget.loadFile(Path(c.Name));
        EXPECT_EQ(widget.status(), c.Ends);
        // The same widget loads again, now starting from Ready or Error instead of Null.
        widget.loadFileAsync(Path(c.Name));
        EXPECT_EQ(widget.status(), QuenlixWidget::Loading);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget.status() != QuenlixWidget::Loading; }, WaitMs));
        // The synchronous load must announce Loading too, although it is over before loadFile
        // returns; hence four entries for two loads.
        EXPECT_EQ(reports.Statuses, (std::vector<QuenlixWidget::Status>{QuenlixWidget::Loading, c.Ends,
                                                                        QuenlixWidget::Loading, c.Ends}));
        // A failed load puts progress back to 0 and leaves an error text and no image.
        EXPECT_EQ(widget.progress(), c.Ends == QuenlixWidget::Ready ? 1.0 : 0.0);
        EXPECT_EQ(widget.errorString().isEmpty(), c.Ends == QuenlixWidget::Ready) << widget.errorString().toStdString();
        EXPECT_EQ(widget.image().isNull(), c.Ends != QuenlixWidget::Ready);

        // Created after both loads, so it counts only the change made by clear.
        QSignalSpy status(&widget, &QuenlixWidget::statusChanged);
        widget.clear();
        EXPECT_EQ(widget.status(), QuenlixWidget::Null);
        EXPECT_EQ(status.count(), 1);
        EXPECT_EQ(widget.progress(), 0.0);
        EXPECT_TRUE(widget.image().isNull());
    }
}

// sourceSize as QuenlixImage has it: TPicture's load at that size (a JPEG
// decoded reduced by DCT scaling, then area-averaged), byte for byte, from
// loadFile and from loadFileAsync.
TEST_F(QuenlixWidgetStatus, SourceSizeGivesTheLibrarysLoadAtThatSize) {
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) picture.setPixel(x, y, qRgb(x & 0xFF, (2 * y) & 0xFF, (x * y) & 0xFF));
    ASSERT_TRUE(picture.save(Path("big.jpg"), "JPEG", 90));
    ASSERT_TRUE(picture.save(Path("big.png"), "PNG"));
    struct TCase {
        QSize Set, Loaded;
    };
    // The smaller ratio of the two sides decides, and the other side is rounded: 90/400 gives a
    // height of 67.5, so 68; 50/300 gives a width of 66.7, so 67; {60, 60} takes 60/400, giving 60
    // x 45.
    const TCase cases[] = {{{90, 0}, {90, 68}},  {{0, 50}, {67, 50}},  {{60, 60}, {60, 45}},
                           {{-1, 25}, {33, 25}}, {{800, 800}, {400, 300}}};  // never enlarged
    for (const char* name : {"big.jpg", "big.png"}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.Set.width()) + "x" +
                         std::to_string(c.Set.height()));
            TPicture expected;
            expected.LoadFromFile(Path(name).toStdString(), FitOptions(c.Set));
            const auto* bitmap = dynamic_cast<const TBitmap*>(expected.Graphic());
            ASSERT_NE(bitmap, nullptr);
            // Checks the reference itself; otherwise the widget and the library could agree on a
            // wrong size and still pass.
            ASSERT_EQ(QSize(bitmap->Width(), bitmap->Height()), c.Loaded);

            QuenlixWidget sync, async;
            QSignalSpy changed(&sync, &QuenlixWidget::sourceSizeChanged);
            // Set before the load, since the size takes part in decoding the file.
            sync.setSourceSize(c.Set);
            async.setSourceSize(c.Set);
            EXPECT_EQ(changed.count(), 1);
            EXPECT_EQ(sync.sourceSize(), c.Set);
            ASSERT_TRUE(sync.loadFile(Path(name))) << sync.errorString().toStdString();
            EXPECT_EQ(sync.image(), ToQImage(*bitmap));
            async.loadFileAsync(Path(name));
            ASSERT_TRUE(QTest::qWaitFor([&] { return async.status() != QuenlixWidget::Loading; }, WaitMs));
            ASSERT_EQ(async.status(), QuenlixWidget::Ready) << async.errorString().toStdString();
            EXPECT_EQ(async.image(), ToQImage(*bitmap));

            // The reset signals a change but does not bring back the full picture: after the {90,
            // 0} case sourceSize gives 90 x 68, not 400 x 300.
            sync.resetSourceSize();
            EXPECT_EQ(changed.count(), 2);
            EXPECT_EQ(sync.sourceSize(), c.Loaded) << "unset: the picture's size";
        }
    }
    // Unset, both paths load the whole picture.
    QuenlixWidget widget;
    ASSERT_TRUE(widget.loadFile(Path("big.png")));
    EXPECT_EQ(widget.image().size(), QSize(400, 300));
    EXPECT_EQ(widget.sourceSize(), QSize(400, 300));
}
