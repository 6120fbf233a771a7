// A Qt Widgets picture editor around QuenlixWidget: a toolbar of three sliders
// (saturation, contrast, brightness) driving adjust, File Open and Save as.
//
//   widget [PICTURE] [--snapshot OUT.png]
//
// With --snapshot the window is shown with PICTURE, saved as OUT.png and closed,
// so the example runs unattended (QT_QPA_PLATFORM=offscreen needs no display).
#include <quenlix/widgets/QuenlixWidget.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QToolBar>

using namespace quenlix;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* view = new QuenlixWidget;
    view->setScaleStyle(QuenlixWidget::Scale);
    view->setCenter(true);
    window.setCentralWidget(view);
    window.resize(800, 600);

    // Adjustments always start from the picture as loaded, so the sliders do not accumulate.
    QImage original;
    bool adjusting = false;
    QSlider* sliders[3];
    QToolBar* bar = window.addToolBar("Adjust");
    const char* names[3] = {"Saturation", "Contrast", "Brightness"};
    for (int i = 0; i < 3; ++i) {
        bar->addWidget(new QLabel(QString(" %1 ").arg(names[i])));
        sliders[i] = new QSlider(Qt::Horizontal);
        sliders[i]->setRange(-100, 100);
        bar->addWidget(sliders[i]);
        QObject::connect(sliders[i], &QSlider::valueChanged, view, [&] {
            adjusting = true;
            view->setImage(original);
            view->adjust(sliders[0]->value(), sliders[1]->value(), sliders[2]->value());
            adjusting = false;
        });
    }
    QObject::connect(view, &QuenlixWidget::pictureChanged, view, [&] {
        if (adjusting) return;
        original = view->image();  // a newly loaded picture
        for (QSlider* s : sliders) {
            const QSignalBlocker quiet(s);
            s->setValue(0);
        }
    });
    QObject::connect(view, &QuenlixWidget::loadFailed, &window,
                     [&](const QString& message) { QMessageBox::warning(&window, "Open", message); });

    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, [&] {
        const QString path = QFileDialog::getOpenFileName(&window, "Open", {}, "Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.tif *.tiff)");
        if (!path.isEmpty()) view->loadFileAsync(path);
    });
    file->addAction("Save &as...", QKeySequence::SaveAs, [&] {
        const QString path = QFileDialog::getSaveFileName(&window, "Save as", {}, "PNG (*.png);;JPEG (*.jpg);;BMP (*.bmp)");
        if (!path.isEmpty() && !view->image().save(path)) QMessageBox::warning(&window, "Save as", "Cannot write " + path);
    });
    file->addAction("E&xit", QKeySequence::Quit, &window, &QWidget::close);

    const QStringList args = app.arguments();
    if (args.size() > 1 && !args[1].startsWith("--") && !view->loadFile(args[1])) return 1;
    window.show();
    const int snapshot = args.indexOf("--snapshot");
    if (snapshot > 0 && snapshot + 1 < args.size()) {
        QApplication::processEvents();
        return window.grab().save(args[snapshot + 1]) ? 0 : 1;
    }
    return app.exec();
}
