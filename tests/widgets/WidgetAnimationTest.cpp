// Animated pictures in QuenlixWidget: the control's frame timer runs on Qt's
// event loop (the host's QTimers), whatever backend is installed, and stops
// as the control's rules say. Every wait has a bound.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "quenlix/framework/backend/Backend.h"
#include "quenlix/framework/backend/HeadlessBackend.h"
#include "AnimationFixtures.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

constexpr int WaitMs = 5000;  // a bound on every wait; a frame is due every 20 ms

class QuenlixWidgetAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Four full-screen frames of 20 ms, each a different picture, looping for ever.
        std::vector<TGifFrameSpec> frames;
        for (int i = 0; i < 4; ++i) frames.push_back({0, 0, 12, 9, 1, -1, 2, false, i});
        const std::string gif = MakeAnimatedGif(12, 9, frames, 0);
        Path = Dir.filePath("moving.gif");
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gif.data(), static_cast<qint64>(gif.size()));
    }

    // Waits, within a bound, until Widget has shown Count more frames.
    static bool WaitForFrames(QSignalSpy& Frames, int Count) {
        const int target = Frames.count() + Count;
        return QTest::qWaitFor([&] { return Frames.count() >= target; }, WaitMs);
    }

    QTemporaryDir Dir;
    QString Path;
};

TEST_F(QuenlixWidgetAnimation, PlaysOnQtsEventLoopWithTheHeadlessBackendInstalled) {
    // A plain Qt program: the headless backend's timers never fire by themselves.
    ASSERT_NE(dynamic_cast<THeadlessBackend*>(&Backend()), nullptr);
    QuenlixWidget widget;
    EXPECT_TRUE(widget.animate());
    widget.setSmooth(false);
    widget.setScaleStyle(QuenlixWidget::StretchXY);
    widget.resize(36, 27);
    QSignalSpy frames(&widget, &QuenlixWidget::frameChanged);
    QSignalSpy changed(&widget, &QuenlixWidget::pictureChanged);
    ASSERT_TRUE(widget.loadFile(Path));
    EXPECT_EQ(changed.count(), 1);
    const QImage first = Opaque(widget.grab().toImage());

    ASSERT_TRUE(WaitForFrames(frames, 3)) << "frames shown: " << frames.count();
    // Frames follow each other in order, and the widget shows the control's paint of each.
    for (int i = 1; i < frames.count(); ++i)
        EXPECT_EQ(frames.at(i).at(0).toInt(), (frames.at(i - 1).at(0).toInt() + 1) % 4) << "signal " << i;
    const bool moved = QTest::qWaitFor(
        [&] { return widget.control()->CurrentFrame() != 0 && Opaque(widget.grab().toImage()) != first; },
        WaitMs);
    EXPECT_TRUE(moved);
    // Frames are not new pictures.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(QuenlixWidgetAnimation, AnOperationStopsItOnTheFrameShown) {
    QuenlixWidget widget;
    widget.resize(24, 18);
    QSignalSpy frames(&widget, &QuenlixWidget::frameChanged);
    widget.loadFileAsync(Path);  // the decoded picture keeps its frames across threads
    ASSERT_TRUE(WaitForFrames(frames, 2)) << "frames shown: " << frames.count();

    widget.invert();
    EXPECT_FALSE(widget.control()->Animating());
    const QImage stopped = widget.image();
    const int seen = frames.count();
    QTest::qWait(120);  // six frame delays
    EXPECT_EQ(frames.count(), seen);
    EXPECT_EQ(widget.image(), stopped);
}

TEST_F(QuenlixWidgetAnimation, AnimateOffShowsTheFirstFrameAndOnPlaysAgain) {
    QuenlixWidget still;
    still.setAnimate(false);
    ASSERT_TRUE(still.loadFile(Path));
    const QImage firstFrame = still.image();

    QuenlixWidget widget;
    QSignalSpy frames(&widget, &QuenlixWidget::frameChanged);
    ASSERT_TRUE(widget.loadFile(Path));
    ASSERT_TRUE(WaitForFrames(frames, 1));
    widget.setAnimate(false);
    EXPECT_FALSE(widget.control()->Animating());
    EXPECT_EQ(widget.image(), firstFrame);
    const int seen = frames.count();
    QTest::qWait(60);
    EXPECT_EQ(frames.count(), seen);

    widget.setAnimate(true);
    EXPECT_TRUE(WaitForFrames(frames, 2));
}

TEST_F(QuenlixWidgetAnimation, AWidgetGoneWhilePlayingLeavesNoTimerBehind) {
    {
        QuenlixWidget widget;
        QSignalSpy frames(&widget, &QuenlixWidget::frameChanged);
        ASSERT_TRUE(widget.loadFile(Path));
        ASSERT_TRUE(WaitForFrames(frames, 1));
        ASSERT_TRUE(widget.control()->Animating());
    }
    // A timer outliving the widget would run into freed memory here (the
    // sanitizer build reports it).
    QTest::qWait(60);
}

}  // namespace
