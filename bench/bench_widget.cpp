// QuenlixWidget and smooth drawing, on a 6000 x 4000 (24 MP) photo-like picture:
//   - SmoothStretch fitting it into 1920 x 1080 beside QImage::scaled with
//     Qt::SmoothTransformation to the same size from the same pixels;
//   - loadFileAsync of it as a JPEG: the longest gap between ticks of a 5 ms
//     QTimer while it loads (the GUI thread's longest block) and the time until
//     the picture is shown (counters max_gap_ms and shown_ms);
//   - painting at 1920 x 1080 with the picture fitted: the widget beside the
//     framework's own window (TQtBackend) painting the same control, smoothing
//     off in both, and the widget with its default smoothing;
//   - resizing the smoothed widget between 1920 x 1080 and 1600 x 900: the
//     GUI thread's longest block (5 ms QTimer) and the time until the new
//     smoothed drawing is painted (counters max_gap_ms and smoothed_ms);
//   - a brightness slider dragged over the smoothed widget at 1920 x 1080: the
//     time from each setBrightness until a paint shows it (counters p95_shown_ms
//     and max_shown_ms) and the GUI thread's longest block (max_gap_ms), the
//     preview made on the worker from the display-sized drawing; beside it the
//     same changes composed on the full picture (smoothing off, so the widget
//     shows the picture itself).
//   - zoom and pan (BM_ZoomPan*): a paint while panning at zoom 1, 0.5 and 0.3
//     (and 0.7 and 2 beside them), the widget in a view of 3840 x 2160 device
//     pixels, beside the same pans in a QGraphicsView showing the picture in a
//     QGraphicsPixmapItem with Qt::SmoothTransformation; a second run with
//     QT_SCALE_FACTOR=2 gives the 1920 x 1080 view at device pixel ratio 2
//     (the label says which). Counter pyramid_mb: the control's zoom pyramid;
//   - a new zoom's first smooth drawing (BM_ZoomFirstDrawing): from the fitted
//     view of new pixels, the time from the zoom until the paint that shows
//     its smooth drawing (made on the workers), in the 3840 x 2160 view and
//     in a 1280 x 720 one, where zooms below 0.5 draw from the pyramid; and
//     the GUI thread's longest block meanwhile (max_gap_ms).
// Offscreen: QT_QPA_PLATFORM=offscreen is set unless the environment has one.
// BENCH_WIDGET_PICTURE=WxH picks another picture size (a quick check that the
// benchmark runs: BENCH_WIDGET_PICTURE=600x400); the figures are for 24 MP.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "quenlix/framework/backend/qt/QtBackend.h"
#include "quenlix/framework/backend/qt/SurfaceWidget.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/QuenlixClass.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/widgets/QImageConvert.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "quenlix/widgets/WorkerSmoothing.h"

using namespace quenlix;

namespace {

// The picture's size: 6000 x 4000 unless BENCH_WIDGET_PICTURE says otherwise.
QSize PictureSize() {
    static const QSize size = [] {
        const QByteArray given = qgetenv("BENCH_WIDGET_PICTURE");
        const QList<QByteArray> parts = given.split('x');
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
            return QSize(parts[0].toInt(), parts[1].toInt());
        return QSize(6000, 4000);
    }();
    return size;
}
const int32_t Width = PictureSize().width(), Height = PictureSize().height();
constexpr int32_t ViewWidth = 1920, ViewHeight = 1080;
constexpr const char* JpegPath = "/tmp/bench_widget_24mp.jpg";

// Smooth gradients with a little noise, as photographs have.
const TBitmap& Photo() {
    static TBitmap bitmap;
    static const bool made = [] {
        auto image = std::make_shared<TBitmapImage>(Width, Height, pf24bit);
        uint32_t noise = 12345;
        for (int32_t y = 0; y < Height; ++y) {
            uint8_t* p = image->ScanLine(y);
            for (int32_t x = 0; x < Width; ++x, p += 3) {
                noise = noise * 1664525u + 1013904223u;
                const int n = static_cast<int>(noise >> 29);
                p[0] = static_cast<uint8_t>((x * 255 / Width + n) & 0xFF);
                p[1] = static_cast<uint8_t>((y * 255 / Height + n) & 0xFF);
                p[2] = static_cast<uint8_t>(((x + y) * 128 / (Width + Height) + 64 + n) & 0xFF);
            }
        }
        bitmap.SetImage(image);
        TJPEGBitmap jpeg;
        jpeg.Assign(&bitmap);
        jpeg.SaveToFile(JpegPath);
        return true;
    }();
    (void)made;
    return bitmap;
}

// The picture fitted into the view, keeping its proportions (as ssScale lays it out).
QSize Fitted() { return QSize(ViewHeight * Width / Height, ViewHeight); }

void BM_SmoothStretch(benchmark::State& State) {
    const TBitmapImage& source = *Photo().Image();
    const QSize size = Fitted();
    for (auto _ : State) {
        auto out = SmoothStretch(source, size.width(), size.height(), {0, 0, size.width(), size.height()});
        benchmark::DoNotOptimize(out->Bits());
    }
}
BENCHMARK(BM_SmoothStretch)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_QImageScaledSmooth(benchmark::State& State) {
    const QImage source = ToQImage(Photo()).convertToFormat(QImage::Format_RGB32);
    const QSize size = Fitted();
    for (auto _ : State) {
        QImage out = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.bits());
    }
}
BENCHMARK(BM_QImageScaledSmooth)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The GUI thread's longest block while it lives: the longest wait between
// ticks of a 5 ms timer on that thread.
class TGuiBlockWatch {
public:
    TGuiBlockWatch() {
        FTicker.setInterval(5);
        QObject::connect(&FTicker, &QTimer::timeout, [this] { Tick(); });
        FSinceTick.start();
        FTicker.start();
    }
    double Longest() const { return FLongest; }
    // With the wait since the last tick.
    double LongestUntilNow() {
        Tick();
        return FLongest;
    }

private:
    void Tick() {
        FLongest = std::max(FLongest, FSinceTick.nsecsElapsed() / 1e6);
        FSinceTick.restart();
    }
    QTimer FTicker;
    QElapsedTimer FSinceTick;
    double FLongest = 0;
};

void BM_LoadFileAsync(benchmark::State& State) {
    Photo();
    double maxGap = 0, shown = 0;
    for (auto _ : State) {
        QuenlixWidget widget;
        widget.setScaleStyle(QuenlixWidget::Scale);
        widget.resize(ViewWidth, ViewHeight);
        widget.show();
        QElapsedTimer clock;
        bool done = false;
        QObject::connect(&widget, &QuenlixWidget::pictureChanged, [&] {
            widget.repaint();  // shown: painted at the widget's size
            shown += clock.nsecsElapsed() / 1e6;
            done = true;
        });
        clock.start();
        const TGuiBlockWatch watch;
        widget.loadFileAsync(JpegPath);
        while (!done && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        maxGap = std::max(maxGap, watch.Longest());
    }
    State.counters["max_gap_ms"] = maxGap;
    State.counters["shown_ms"] = shown / static_cast<double>(State.iterations());
}
BENCHMARK(BM_LoadFileAsync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Counts a widget's paint events.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        return QObject::eventFilter(Watched, Event);
    }
};

// The paints a smoothed widget makes for one change: the one that draws the
// picture meanwhile and the one with the worker's drawing, or one for a
// picture smoothed in the paint.
int SmoothedPaints() {
    return int64_t{Width} * Height >= TWorkerSmoothing::SmoothOnWorkerFrom ? 2 : 1;
}

// Processes events until Widget has had Paints paint events (bounded).
void SettlePaints(const TPaintCounter& Counter, int Paints) {
    QElapsedTimer bound;
    bound.start();
    while (Counter.Paints < Paints && bound.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Painting the whole view once: the control is invalidated and Qt paints it.
// With smoothing, after the drawing made on the worker has arrived (the
// unsmoothed first paint, then the one that keeps it).
void BM_PaintWidget(benchmark::State& State) {
    QuenlixWidget widget;
    widget.setSmooth(State.range(0) != 0);
    widget.setScaleStyle(QuenlixWidget::Scale);
    widget.control()->Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
    widget.resize(ViewWidth, ViewHeight);
    TPaintCounter counter;
    widget.installEventFilter(&counter);
    widget.show();
    SettlePaints(counter, State.range(0) ? SmoothedPaints() : 1);
    for (auto _ : State) {
        widget.control()->Invalidate();
        widget.repaint();
    }
    State.SetLabel(State.range(0) ? "smooth" : "picked pixels");
}
BENCHMARK(BM_PaintWidget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintFrameworkWindow(benchmark::State& State) {
    TComponent owner(nullptr);
    auto* form = owner.Create<TForm>();
    form->SetBounds(0, 0, ViewWidth, ViewHeight);
    auto* control = form->Create<TQuenlix>();
    control->SetParent(form);
    control->SetAlign(alClient);
    control->SetScaleStyle(ssScale);
    control->Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
    form->Show();
    QCoreApplication::processEvents();
    QWidget* surface = TQtBackend::SurfaceWidgetOf(form);
    for (auto _ : State) {
        control->Invalidate();
        surface->repaint();
    }
    State.SetLabel("picked pixels");
}
BENCHMARK(BM_PaintFrameworkWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeSmoothed(benchmark::State& State) {
    QuenlixWidget widget;
    widget.setScaleStyle(QuenlixWidget::Scale);
    widget.control()->Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
    widget.resize(ViewWidth, ViewHeight);
    widget.show();
    TPaintCounter counter;
    widget.installEventFilter(&counter);
    // The unsmoothed paint, then the one with the drawing made on the worker.
    auto settle = [&](int Paints) { SettlePaints(counter, Paints); };
    settle(SmoothedPaints());
    double maxGap = 0, smoothed = 0;
    bool large = false;
    for (auto _ : State) {
        large = !large;
        QElapsedTimer clock;
        counter.Paints = 0;
        clock.start();
        TGuiBlockWatch watch;
        widget.resize(large ? QSize(1600, 900) : QSize(ViewWidth, ViewHeight));
        settle(SmoothedPaints());
        smoothed += clock.nsecsElapsed() / 1e6;
        maxGap = std::max(maxGap, watch.LongestUntilNow());
    }
    State.counters["max_gap_ms"] = maxGap;
    State.counters["smoothed_ms"] = smoothed / static_cast<double>(State.iterations());
}
BENCHMARK(BM_ResizeSmoothed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A slider dragged over the picture: each iteration sets the next brightness
// (1, 2, ... 100, 1, ...) and waits for the paint that shows it.
void BM_AdjustLive(benchmark::State& State) {
    const bool preview = State.range(0) != 0;
    QuenlixWidget widget;
    widget.setSmooth(preview);
    widget.setScaleStyle(QuenlixWidget::Scale);
    widget.control()->Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
    widget.resize(ViewWidth, ViewHeight);
    TPaintCounter counter;
    widget.installEventFilter(&counter);
    widget.show();
    SettlePaints(counter, preview ? SmoothedPaints() : 1);
    std::vector<double> shown;
    double maxGap = 0;
    int value = 0;
    for (auto _ : State) {
        value = value % 100 + 1;
        counter.Paints = 0;
        QElapsedTimer clock;
        clock.start();
        TGuiBlockWatch watch;
        widget.setBrightness(value);
        SettlePaints(counter, 1);
        shown.push_back(clock.nsecsElapsed() / 1e6);
        maxGap = std::max(maxGap, watch.LongestUntilNow());
    }
    std::sort(shown.begin(), shown.end());
    State.counters["p95_shown_ms"] = shown[std::min(shown.size() - 1, shown.size() * 95 / 100)];
    State.counters["max_shown_ms"] = shown.back();
    State.counters["max_gap_ms"] = maxGap;
    State.SetLabel(preview ? "preview on the worker" : "full picture");
}
BENCHMARK(BM_AdjustLive)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The zoom view: 3840 x 2160 device pixels, whatever the device pixel ratio.
constexpr int ZoomViewWidth = 3840, ZoomViewHeight = 2160;

// Where a pan goes on the Step-th paint: back and forth across the picture,
// 23 device pixels a paint.
QPointF PanCenter(int Step, double Zoom, QSizeF View) {
    const double halfWidth = View.width() / 2 / Zoom, halfHeight = View.height() / 2 / Zoom;
    const double spanX = std::max(0.0, Width - 2 * halfWidth), spanY = std::max(0.0, Height - 2 * halfHeight);
    const double travel = 23.0 / Zoom * Step;
    const auto bounce = [](double T, double Span) {
        if (Span <= 0) return 0.0;
        const double t = std::fmod(T, 2 * Span);
        return t < Span ? t : 2 * Span - t;
    };
    return {halfWidth + bounce(travel, spanX) + (spanX <= 0 ? Width / 2.0 - halfWidth : 0),
            halfHeight + bounce(travel * 0.5, spanY) + (spanY <= 0 ? Height / 2.0 - halfHeight : 0)};
}

std::string RatioLabel(qreal Ratio) { return "device pixel ratio " + std::to_string(static_cast<int>(Ratio)); }

// Processes events until Done or a minute has passed.
template <typename Done>
void SettleUntil(Done&& done) {
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// A paint while panning: each iteration moves the view centre and repaints.
// Arg: the zoom in per cent. Smooth, as a viewer shows photos.
void BM_ZoomPanWidget(benchmark::State& State) {
    const double zoom = State.range(0) / 100.0;
    QuenlixWidget widget;
    widget.setSmooth(true);
    widget.control()->Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
    const qreal ratio = widget.devicePixelRatioF();
    widget.resize(static_cast<int>(ZoomViewWidth / ratio), static_cast<int>(ZoomViewHeight / ratio));
    TPaintCounter counter;
    widget.installEventFilter(&counter);
    widget.show();
    SettlePaints(counter, 1);
    TQuenlix& control = *widget.control();
    control.SetZoom(zoom);
    // The drawings the workers make for this zoom (the smoothed picture when
    // it fits, the pyramid's level when it does not) are in before timing.
    for (int i = 0; i < 3; ++i) {
        control.SetViewCenter({PanCenter(i, zoom, QSizeF(control.Width(), control.Height())).x(),
                               PanCenter(i, zoom, QSizeF(control.Width(), control.Height())).y()});
        widget.repaint();
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    int step = 3;
    for (auto _ : State) {
        const QPointF center = PanCenter(step++, zoom, QSizeF(control.Width(), control.Height()));
        control.SetViewCenter({center.x(), center.y()});
        // Painted whole even where the picture fits and does not move.
        control.Invalidate();
        widget.repaint();
    }
    State.counters["pyramid_mb"] = static_cast<double>(control.ZoomPyramidBytes()) / (1 << 20);
    State.SetLabel(RatioLabel(ratio) + ", view " + std::to_string(control.Width()) + " x " +
                   std::to_string(control.Height()));
}
BENCHMARK(BM_ZoomPanWidget)->Arg(100)->Arg(50)->Arg(30)->Arg(70)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pans in a QGraphicsView: the picture as a QGraphicsPixmapItem,
// smooth transformation, the view scaled to the same zoom in device pixels.
void BM_ZoomPanGraphicsView(benchmark::State& State) {
    const double zoom = State.range(0) / 100.0;
    QGraphicsScene scene;
    auto* item = scene.addPixmap(QPixmap::fromImage(ToQImage(Photo()).convertToFormat(QImage::Format_RGB32)));
    item->setTransformationMode(Qt::SmoothTransformation);
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::SmoothPixmapTransform, true);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    const qreal ratio = view.devicePixelRatioF();
    view.resize(static_cast<int>(ZoomViewWidth / ratio), static_cast<int>(ZoomViewHeight / ratio));
    view.setTransform(QTransform::fromScale(zoom / ratio, zoom / ratio));
    view.show();
    QCoreApplication::processEvents();
    const QSizeF device(ZoomViewWidth, ZoomViewHeight);
    view.centerOn(PanCenter(0, zoom, device));
    view.viewport()->repaint();
    int step = 1;
    for (auto _ : State) {
        view.centerOn(PanCenter(step++, zoom, device));
        view.viewport()->repaint();
    }
    State.SetLabel(RatioLabel(ratio) + ", QGraphicsPixmapItem, smooth");
}
BENCHMARK(BM_ZoomPanGraphicsView)->Arg(100)->Arg(50)->Arg(30)->Arg(70)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new zoom's first smooth drawing: from the fitted view (the pyramid let
// go), the time from the zoom to the paint that shows the smooth drawing,
// the workers' part included. Args: the zoom in per cent, the view's width in
// device pixels (3840 x 2160 or 1280 x 720).
void BM_ZoomFirstDrawing(benchmark::State& State) {
    const double zoom = State.range(0) / 100.0;
    const int viewWidth = static_cast<int>(State.range(1)), viewHeight = viewWidth * 9 / 16;
    QuenlixWidget widget;
    widget.setSmooth(true);
    widget.control()->Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
    const qreal ratio = widget.devicePixelRatioF();
    widget.resize(static_cast<int>(viewWidth / ratio), static_cast<int>(viewHeight / ratio));
    TPaintCounter counter;
    widget.installEventFilter(&counter);
    widget.show();
    SettlePaints(counter, 1);
    TQuenlix& control = *widget.control();
    const bool fits = Width * zoom <= control.Width() && Height * zoom <= control.Height();
    const bool pyramid = !fits && zoom <= 0.5;
    // The paints until the smooth drawing is shown, for a large picture: the
    // one meanwhile, then the one after the worker's smoothed drawing (it
    // fits); or after the seen part resampled on the worker (from the picture
    // between 0.5 and 1), with one more after the pyramid's level below 0.5.
    // A small picture is drawn in the first paint.
    const bool large = int64_t{Width} * Height >= TWorkerSmoothing::SmoothOnWorkerFrom;
    const int paints = !large || zoom >= 1 ? 1 : pyramid ? 3 : 2;
    double pyramidBytes = 0, maxGap = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // New pixels (the same picture assigned again): no drawing kept for them.
        control.Picture()->SetGraphic(const_cast<TBitmap*>(&Photo()));
        control.SetZoom(0);
        widget.repaint();
        QElapsedTimer settle;  // lets the fitted view's drawing in
        settle.start();
        while (settle.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        State.ResumeTiming();
        counter.Paints = 0;
        TGuiBlockWatch watch;
        control.SetZoom(zoom);
        widget.repaint();
        // Shown: the paint after the worker's drawing (the kept smoothed
        // drawing when it fits, else the pyramid's level) came in.
        SettleUntil([&] { return counter.Paints >= paints; });
        pyramidBytes = static_cast<double>(control.ZoomPyramidBytes());
        maxGap = std::max(maxGap, watch.LongestUntilNow());
    }
    State.counters["pyramid_mb"] = pyramidBytes / (1 << 20);
    State.counters["max_gap_ms"] = maxGap;
    State.SetLabel(RatioLabel(ratio) + ", view " + std::to_string(control.Width()) + " x " +
                   std::to_string(control.Height()) + (pyramid ? ", from the pyramid" : fits ? ", fits" : ""));
}
BENCHMARK(BM_ZoomFirstDrawing)
    ->Args({30, 3840})
    ->Args({70, 3840})
    ->Args({30, 1280})
    ->Args({20, 1280})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    TQtBackend backend(argc, argv);  // for the framework's window; the widget does not need it
    RegisterQuenlixClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
