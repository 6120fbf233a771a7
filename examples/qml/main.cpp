// A QML window with a QuenlixImage and sliders bound to its properties (main.qml).
//
//   qmlviewer PICTURE [--snapshot OUT.png] [--save OUT.jpg]
//
// `import Quenlix` is found in Qt's QML folder; for another install prefix set
// QML_IMPORT_PATH to PREFIX/lib/<arch>/qt6/qml. With --snapshot the window is
// saved as OUT.png once the picture is shown, and the program ends; with
// --save, the window's Save button writes OUT.jpg (with --snapshot, it is
// written once before the snapshot).
#include <quenlix/quick/QuenlixImage.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

using namespace quenlix;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QQmlApplicationEngine engine;
    const QString picture = args.size() > 1 && !args[1].startsWith("--") ? args[1] : QString();
    engine.rootContext()->setContextProperty("pictureFile", picture.isEmpty() ? QUrl() : QUrl::fromLocalFile(picture));
    const int saveAt = args.indexOf("--save");
    const QString savePath = saveAt > 0 && saveAt + 1 < args.size() ? args[saveAt + 1] : QString();
    engine.rootContext()->setContextProperty("savePath", savePath);
    engine.load(QUrl("qrc:/main.qml"));
    if (engine.rootObjects().isEmpty()) return 1;

    const int snapshot = args.indexOf("--snapshot");
    if (snapshot > 0 && snapshot + 1 < args.size()) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        auto* item = window->findChild<QuenlixImage*>("picture");
        const QString out = args[snapshot + 1];
        auto save = [window, item, out, savePath] {
            if (item->status() == QuenlixImage::Loading) return;
            // One frame more, so the picture is on the window.
            QTimer::singleShot(100, item, [window, item, out, savePath] {
                const bool ready = item->status() == QuenlixImage::Ready;
                const bool written = savePath.isEmpty() || (ready && item->save(savePath));
                const bool saved = ready && written && window->grabWindow().save(out);
                QCoreApplication::exit(saved ? 0 : 1);
            });
        };
        QObject::connect(item, &QuenlixImage::statusChanged, &app, save);
        save();
        QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(2); });  // a bound on the wait
    }
    return app.exec();
}
