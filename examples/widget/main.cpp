// A Qt Widgets picture editor around QuenlixWidget: sliders and check boxes
// bound to its adjustment properties (each shows the photo as loaded under
// the values set, never adding up), File Open and Save as, which writes the
// adjusted photo with its EXIF and XMP. Phone photos show upright. The wheel
// zooms about the cursor, a drag pans, a double click toggles the fitted photo
// and 100 %, the keys + - 0 1 and the arrows do the same (the View menu too),
// and the status line shows the zoom.
//
//   widget [PICTURE] [--snapshot OUT.png] [--save OUT.jpg]
//
// With --snapshot the window is shown with PICTURE, saved as OUT.png and closed;
// with --save the picture shown is saved as OUT.jpg by the widget, and the
// program ends, so the example runs unattended (QT_QPA_PLATFORM=offscreen
// needs no display).
#include <quenlix/widgets/QuenlixWidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QStatusBar>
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

    // Each slider sets a property: the photo as loaded, shown at that level.
    QToolBar* bar = window.addToolBar("Adjust");
    struct TLevel {
        const char* Name;
        void (QuenlixWidget::*Set)(int);
        void (QuenlixWidget::*Changed)(int);
    };
    const TLevel levels[] = {{"Saturation", &QuenlixWidget::setSaturation, &QuenlixWidget::saturationChanged},
                             {"Contrast", &QuenlixWidget::setContrast, &QuenlixWidget::contrastChanged},
                             {"Brightness", &QuenlixWidget::setBrightness, &QuenlixWidget::brightnessChanged}};
    for (const TLevel& level : levels) {
        bar->addWidget(new QLabel(QString(" %1 ").arg(level.Name)));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(-100, 100);
        bar->addWidget(slider);
        QObject::connect(slider, &QSlider::valueChanged, view, level.Set);
        QObject::connect(view, level.Changed, slider, &QSlider::setValue);  // reset() moves it back
    }
    struct TEffect {
        const char* Name;
        void (QuenlixWidget::*Set)(bool);
        void (QuenlixWidget::*Changed)(bool);
    };
    const TEffect effects[] = {{"Gray", &QuenlixWidget::setGray, &QuenlixWidget::grayChanged},
                               {"Invert", &QuenlixWidget::setInverted, &QuenlixWidget::invertedChanged},
                               {"Mirror", &QuenlixWidget::setMirrored, &QuenlixWidget::mirroredChanged},
                               {"Flip", &QuenlixWidget::setFlipped, &QuenlixWidget::flippedChanged}};
    for (const TEffect& effect : effects) {
        auto* box = new QCheckBox(effect.Name);
        bar->addWidget(box);
        QObject::connect(box, &QCheckBox::toggled, view, effect.Set);
        QObject::connect(view, effect.Changed, box, &QCheckBox::setChecked);
    }
    bar->addAction("Rotate", view, [view] { view->setPictureRotation((view->pictureRotation() + 90) % 360); });
    bar->addAction("Reset", view, &QuenlixWidget::reset);
    QObject::connect(view, &QuenlixWidget::errorOccurred, &window,
                     [&](const QString& message) { QMessageBox::warning(&window, "Quenlix", message); });

    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, [&] {
        const QString path = QFileDialog::getOpenFileName(&window, "Open", {}, "Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.tif *.tiff)");
        if (!path.isEmpty()) view->loadFileAsync(path);
    });
    file->addAction("Save &as...", QKeySequence::SaveAs, [&] {
        const QString path = QFileDialog::getSaveFileName(&window, "Save as", {}, "JPEG (*.jpg);;PNG (*.png);;WebP (*.webp)");
        if (!path.isEmpty()) view->saveAsync(path);  // a failure comes as errorOccurred
    });
    file->addAction("E&xit", QKeySequence::Quit, &window, &QWidget::close);

    // Zoom: the steps as menu commands; the status line says "Fit (23 %)" or "141 %".
    QMenu* zoom = window.menuBar()->addMenu("&View");
    zoom->addAction("Zoom &in", QKeySequence::ZoomIn, view, &QuenlixWidget::zoomIn);
    zoom->addAction("Zoom &out", QKeySequence::ZoomOut, view, &QuenlixWidget::zoomOut);
    zoom->addAction("&Fit", QKeySequence(Qt::CTRL | Qt::Key_0), view, &QuenlixWidget::zoomToFit);
    zoom->addAction("&Actual pixels", QKeySequence(Qt::CTRL | Qt::Key_1), view,
                    [view] { view->zoomAt(1, QPointF(view->width() / 2.0, view->height() / 2.0)); });
    auto* zoomShown = new QLabel;
    window.statusBar()->addPermanentWidget(zoomShown);
    auto showZoom = [view, zoomShown] {
        const QString percent = QString("%1 %").arg(qRound(view->shownZoom() * 100));
        zoomShown->setText(view->zoom() == 0 ? QString("Fit (%1)").arg(percent) : percent);
    };
    QObject::connect(view, &QuenlixWidget::zoomChanged, zoomShown, showZoom);
    QObject::connect(view, &QuenlixWidget::shownZoomChanged, zoomShown, showZoom);
    showZoom();

    const QStringList args = app.arguments();
    if (args.size() > 1 && !args[1].startsWith("--") && !view->loadFile(args[1])) return 1;
    window.show();
    view->setFocus();  // the zoom keys work at once
    const int save = args.indexOf("--save");
    if (save > 0 && save + 1 < args.size() && !view->save(args[save + 1])) return 1;
    const int snapshot = args.indexOf("--snapshot");
    if (snapshot > 0 && snapshot + 1 < args.size()) {
        QApplication::processEvents();
        return window.grab().save(args[snapshot + 1]) ? 0 : 1;
    }
    if (save > 0) return 0;
    return app.exec();
}
