// The load queue: one decode at a time, a newer request replaces a waiting one,
// results reach the queue's own thread, the smoothed drawing is made beside the decode.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>
#include <optional>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/widgets/PictureLoadQueue.h"

using namespace quenlix;

namespace {

// Exercises TPictureLoadQueue with real image files written to a temporary directory. The tests
// pass paths to Request, and those that expect a result run the event loop until Busy turns false,
// because results come back through callbacks on the queue's own thread. What the callbacks record
// is compared afterwards, so the captured variables are declared before the queue and outlive it.
// The last test also passes a layout and compares the drawing delivered with the picture to one
// made directly by SmoothStretch.
constexpr int WaitMs = 10000;

TEST(PictureLoadQueue, TenQuickRequestsCostAtMostTwoDecodesAndOnlyTheLastArrives) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList paths;
    // The widths run from 100 to 109, so the width of a delivered picture tells which request it
    // came from.
    for (int i = 0; i < 10; ++i) {
        QImage image(100 + i, 50, QImage::Format_RGB32);
        image.fill(qRgb(i, i, i));
        paths << dir.filePath(QStringLiteral("%1.bmp").arg(i));
        ASSERT_TRUE(image.save(paths.back(), "BMP"));
    }
    QStringList loaded;
    int width = 0;
    bool onOwnThread = true;
    TPictureLoadQueue queue(
        [&](const QString& path, TPictureLoadQueue::TLoadedPicture picture) {
            loaded << path;
            width = picture.Picture->Width();
            onOwnThread = onOwnThread && QThread::currentThread() == queue.thread();
        },
        [&](const QString& path, const QString&) { loaded << "failed " + path; });
    // No events run inside this loop. The first request can start a decode while the later ones
    // replace one another until the tenth is left waiting, which makes two decodes at most.
    for (const QString& path : paths) queue.Request(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Busy(); }, WaitMs));
    EXPECT_LE(queue.DecodesStarted(), 2);
    // Comparing the whole list also catches an overtaken picture or a failure, since either would
    // add an entry.
    EXPECT_EQ(loaded, QStringList{paths.back()});
    EXPECT_EQ(width, 109);
    EXPECT_TRUE(onOwnThread);
}

TEST(PictureLoadQueue, GoingAwayWhileDecodingHandsNothingOver) {
    QTemporaryDir dir;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath("big.bmp");
    ASSERT_TRUE(image.save(path, "BMP"));
    int calls = 0;
    {
        TPictureLoadQueue queue([&](const QString&, TPictureLoadQueue::TLoadedPicture) { ++calls; },
                                [&](const QString&, const QString&) { ++calls; });
        queue.Request(path);
        queue.Request(path);
    }
    // Delivers what is still posted to this thread, so a late callback would be counted here
    // instead of going unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// Progress reaches the queue's thread, rising, its last value 1 before the
// result; a decode a newer request overtook reports nothing more.
TEST(PictureLoadQueue, ProgressOfTheRequestShownArrivesOnTheQueuesThreadRisingToOne) {
    QTemporaryDir dir;
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x) image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    const QString first = dir.filePath("first.png"), last = dir.filePath("last.jpg");
    ASSERT_TRUE(image.save(first, "PNG"));
    ASSERT_TRUE(image.save(last, "JPEG"));
    QStringList events;
    std::vector<double> fractions;
    bool onOwnThread = true;
    TPictureLoadQueue queue([&](const QString& path, TPictureLoadQueue::TLoadedPicture) { events << "loaded " + path; },
                            [&](const QString& path, const QString&) { events << "failed " + path; });
    queue.SetProgress([&](const QString& path, double fraction) {
        onOwnThread = onOwnThread && QThread::currentThread() == queue.thread();
        // Consecutive reports for one path collapse into one entry, so the list does not depend on
        // how many steps a decode reports. The fractions are still recorded one by one.
        if (events.isEmpty() || events.back() != "progress " + path) events << "progress " + path;
        fractions.push_back(fraction);
    });
    queue.Request(first);
    queue.Request(last);  // waits; from now on the first decode reports nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Busy(); }, WaitMs));
    // A report or result of the first request, or progress after the last one's result, would add
    // an entry and fail this.
    EXPECT_EQ(events, (QStringList{"progress " + last, "loaded " + last}));
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.back(), 1.0);
    for (size_t i = 1; i < fractions.size(); ++i) EXPECT_GT(fractions[i], fractions[i - 1]);
    EXPECT_TRUE(onOwnThread);
}

struct TPrepareCase {
    const char* Name;
    std::optional<TPictureLayout> Layout;
    TRect Rect;  // where the paint draws the 300 x 200 picture; empty: nothing prepared
};

TEST(PictureLoadQueue, ALayoutThatSmoothsGetsItsDrawingMadeOnTheWorker) {
    QTemporaryDir dir;
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    const QString path = dir.filePath("p.bmp");
    ASSERT_TRUE(image.save(path, "BMP"));

    // A client area of 61 x 43 less a one-pixel border leaves 59 x 41. The 300 x 200 picture then
    // fits as 59 x 39, and centring puts its top at 1 + (41 - 39) / 2 = 2, hence the rectangle {1,
    // 2, 60, 41} below.
    const TPictureLayout fitted{ssScale, true, true, false, false, true, 61, 43, 0, {}};
    TPictureLayout unsmoothed = fitted, transparent = fitted, ownSize = fitted, stretched = fitted;
    unsmoothed.Smooth = false;
    transparent.Transparent = true;
    ownSize.Style = ssNormal;
    stretched.Style = ssStretchX;  // reaches beyond the client area: only what is visible is made
    stretched.Center = false;
    const TPrepareCase cases[] = {
        {"fitted, centred, bordered", fitted, {1, 2, 60, 41}},
        {"stretched across", stretched, {1, 1, 60, 201}},
        {"no layout", std::nullopt, {}},
        {"smoothing off", unsmoothed, {}},
        {"transparent key colour", transparent, {}},
        {"at its own size", ownSize, {}},
    };
    for (const TPrepareCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<TPictureLoadQueue::TLoadedPicture> loaded;
        TPictureLoadQueue queue([&](const QString&, TPictureLoadQueue::TLoadedPicture l) { loaded = std::move(l); },
                                [&](const QString&, const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The counter belongs to the calling thread, so an unchanged value after the load shows
        // that the smoothing ran elsewhere.
        const uint64_t runsHere = SmoothStretchRunsOnThisThread();
        queue.Request(path, c.Layout);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Busy(); }, WaitMs));
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(SmoothStretchRunsOnThisThread(), runsHere);
        const TPreparedSmoothing& s = loaded->Smoothed;
        if (c.Rect.IsEmpty()) {
            EXPECT_EQ(s.Pixels, nullptr);
            continue;
        }
        const TBitmapImage* source = loaded->Picture->Bitmap()->Image();
        ASSERT_NE(s.Pixels, nullptr);
        // The same pointer, not just equal pixels: the drawing is tied to the very image that was
        // delivered.
        EXPECT_EQ(s.Source, source);
        EXPECT_EQ(s.Rect, c.Rect);
        EXPECT_EQ(s.Visible, (TRect{0, 0, 61, 43}));
        // The visible part, measured from the drawing's own corner. For the stretched case {1, 1,
        // 60, 201} is cut to {1, 1, 60, 43} and shifted to {0, 0, 59, 42}.
        const TRect part = c.Rect.Intersect({0, 0, 61, 43}).Offset(-c.Rect.Left, -c.Rect.Top);
        // This runs on the test's thread and comes after the counter was checked; the next case
        // reads the counter afresh.
        const auto expected = SmoothStretch(*source, c.Rect.Width(), c.Rect.Height(), part);
        ASSERT_EQ(s.Pixels->Width(), expected->Width());
        ASSERT_EQ(s.Pixels->Height(), expected->Height());
        for (int y = 0; y < expected->Height(); ++y)
            ASSERT_EQ(std::memcmp(s.Pixels->ScanLine(y), expected->ScanLine(y), static_cast<size_t>(expected->Width()) * 4), 0)
                << "row " << y;
    }
}

}  // namespace
