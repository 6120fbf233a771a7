// The load queue: one decode at a time, a newer request replaces a waiting one,
// results reach the queue's own thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "framework/graphics/Picture.h"
#include "widgets/PictureLoadQueue.h"

using namespace quenlix;

namespace {

constexpr int WaitMs = 10000;

TEST(PictureLoadQueue, TenQuickRequestsCostAtMostTwoDecodesAndOnlyTheLastArrives) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList paths;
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
        [&](const QString& path, std::shared_ptr<TPicture> picture) {
            loaded << path;
            width = picture->Width();
            onOwnThread = onOwnThread && QThread::currentThread() == queue.thread();
        },
        [&](const QString& path, const QString&) { loaded << "failed " + path; });
    for (const QString& path : paths) queue.Request(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.Busy(); }, WaitMs));
    EXPECT_LE(queue.DecodesStarted(), 2);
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
        TPictureLoadQueue queue([&](const QString&, std::shared_ptr<TPicture>) { ++calls; },
                                [&](const QString&, const QString&) { ++calls; });
        queue.Request(path);
        queue.Request(path);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

}  // namespace
