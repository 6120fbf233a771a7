// A QML window with a QuenlixImage and three sliders (main.qml).
//
//   qmlviewer PICTURE [--snapshot OUT.png]
//
// `import Quenlix` is found in Qt's QML folder; for another install prefix set
// QML_IMPORT_PATH to PREFIX/lib/<arch>/qt6/qml. With --snapshot the window is
// saved as OUT.png once the picture is shown, and the program ends.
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
    engine.load(QUrl("qrc:/main.qml"));
    if (engine.rootObjects().isEmpty()) return 1;

    const int snapshot = args.indexOf("--snapshot");
    if (snapshot > 0 && snapshot + 1 < args.size()) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        auto* item = window->findChild<QuenlixImage*>("picture");
        const QString out = args[snapshot + 1];
        auto save = [window, item, out] {
            if (item->status() == QuenlixImage::Loading) return;
            // One frame more, so the picture is on the window.
            QTimer::singleShot(100, item, [window, item, out] {
                const bool saved = item->status() == QuenlixImage::Ready && window->grabWindow().save(out);
                QCoreApplication::exit(saved ? 0 : 1);
            });
        };
        QObject::connect(item, &QuenlixImage::statusChanged, &app, save);
        save();
        QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(2); });  // a bound on the wait
    }
    return app.exec();
}
