#pragma once
// QuenlixWidget: the image control as a QWidget, for any Qt 6 Widgets program.
//
// It owns one TQuenlix and shows exactly what the control paints at the
// widget's size, in device pixels (so a 2x screen gets a sharp picture), on
// Qt's own event loop: no framework form, application or event loop is needed,
// and nothing application-wide (style, palette, font, cursor) is changed. It
// also works beside framework forms in one program.
//
// Smoothing is on by default here (the control's Smooth property): a picture
// drawn smaller is area-averaged, one drawn larger interpolated. Animation is
// on too (the control's Animate): an animated GIF or WebP plays on Qt's event
// loop. control() gives the TQuenlix for everything the properties and slots
// below do not cover.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TPicture;
class TPictureLoadQueue;
class TQtControlHost;
class TWorkerSmoothing;
class TQuenlix;

/// The image control as a QWidget: one TQuenlix, shown at the widget's size in
/// device pixels on Qt's own event loop, with Qt properties, slots and signals.
class QUENLIX_EXPORT QuenlixWidget : public QWidget {
    Q_OBJECT
    /// The layout of the picture (the control's ScaleStyle). Default Normal.
    Q_PROPERTY(ScaleStyle scaleStyle READ scaleStyle WRITE setScaleStyle NOTIFY displayChanged)
    /// Centre the drawn picture. Default false.
    Q_PROPERTY(bool center READ center WRITE setCenter NOTIFY displayChanged)
    /// A black one-pixel frame; the picture uses the inside. Default false.
    Q_PROPERTY(bool border READ border WRITE setBorder NOTIFY displayChanged)
    /// The Scale style may enlarge a smaller picture. Default false.
    Q_PROPERTY(bool overSize READ overSize WRITE setOverSize NOTIFY displayChanged)
    /// The scaled picture's bottom-left colour is drawn in the background colour. Default false.
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY displayChanged)
    /// Area-averaged reduction and interpolated enlargement. Default true.
    Q_PROPERTY(bool smooth READ smooth WRITE setSmooth NOTIFY displayChanged)
    /// An animated picture (GIF, WebP) plays at its frame delays; off shows its first frame. Default true.
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY displayChanged)
    /// JPEG files loaded by loadFile decode at a fraction of their size (0 to 100). Default 100.
    Q_PROPERTY(int scaleRatio READ scaleRatio WRITE setScaleRatio)

public:
    /// The control's TScaleStyle, in its order.
    enum ScaleStyle { Normal, Scale, StretchXY, StretchX, StretchY };
    Q_ENUM(ScaleStyle)

    /// An empty widget with smoothing and animation on; registers the library's classes.
    explicit QuenlixWidget(QWidget* Parent = nullptr);
    ~QuenlixWidget() override;

    /// The control itself; it stays owned by the widget.
    TQuenlix* control() const { return FControl; }

    /// The layout of the picture.
    ScaleStyle scaleStyle() const;
    /// Sets scaleStyle (a value outside the enum is ignored); emits displayChanged.
    void setScaleStyle(ScaleStyle Value);
    /// Whether the drawn picture is centred.
    bool center() const;
    /// Sets center; emits displayChanged.
    void setCenter(bool Value);
    /// Whether the one-pixel frame is drawn.
    bool border() const;
    /// Sets border, which changes sizeHint; emits displayChanged.
    void setBorder(bool Value);
    /// Whether the Scale style may enlarge a smaller picture.
    bool overSize() const;
    /// Sets overSize; emits displayChanged.
    void setOverSize(bool Value);
    /// Whether the bottom-left colour is drawn in the background colour.
    bool transparent() const;
    /// Sets transparent; emits displayChanged.
    void setTransparent(bool Value);
    /// Whether scaling is smooth.
    bool smooth() const;
    /// Sets smooth; emits displayChanged.
    void setSmooth(bool Value);
    /// Whether an animated picture plays.
    bool animate() const;
    /// Sets animate: on plays an animated picture, off shows its first frame; emits displayChanged.
    void setAnimate(bool Value);
    /// JPEG files loaded by loadFile: 0-12 decode at 1/8, 13-25 at 1/4, 26-50 at 1/2, else full size.
    int scaleRatio() const;
    /// Sets scaleRatio, clamped to 0 to 100.
    void setScaleRatio(int Value);

    /// The picture's size plus the border, as AutoSize sizes the control, in
    /// device-independent pixels (so at one picture pixel per device pixel).
    QSize sizeHint() const override;

    /// A copy of the picture (a null image when there is none).
    QImage image() const;
    /// Shows a copy of Image (any format; see QImageConvert.h).
    void setImage(const QImage& Image);

    /// Loads the file now, as the control loads it. On failure emits loadFailed,
    /// keeps the picture shown and returns false.
    bool loadFile(const QString& Path);
    /// Decodes the file on a worker thread and shows it when done (pictureChanged),
    /// or emits loadFailed. A newer call replaces one that has not started yet.
    void loadFileAsync(const QString& Path);
    /// Whether an asynchronous load runs or waits.
    bool loading() const;

public slots:
    /// Saturation, contrast, then brightness in one pass (each in per cent, 0 leaves it).
    void adjust(int Saturation, int Contrast, int Brightness);
    /// Brightness by Value per cent (luma shifted by Value x 1.275); 0 leaves it.
    void setBrightness(int Value);
    /// Saturation by Value per cent; 0 leaves it.
    void setSaturation(int Value);
    /// Contrast by Value per cent; 0 leaves it.
    void setContrast(int Value);
    /// Turns the picture grey.
    void toGray();
    /// Inverts every colour level.
    void invert();
    /// Mirrors the picture left to right.
    void flipHorizontal();
    /// Turns the picture upside down (rows in reverse order).
    void flipVertical();
    /// A quarter turn clockwise.
    void rotateClockwise();
    /// A quarter turn counter-clockwise.
    void rotateCounterClockwise();

signals:
    /// The picture was replaced or its pixels changed (not the frames of an animation playing).
    void pictureChanged();
    /// An animation playing showed its frame Frame (0 is the first).
    void frameChanged(int Frame);
    /// A file could not be read; Message says why, as the library words it.
    void loadFailed(const QString& Message);
    /// A display property changed.
    void displayChanged();

protected:
    /// Draws what the control paints, at the widget's size in device pixels.
    void paintEvent(QPaintEvent* Event) override;
    /// A palette change gives the control the new window colour as its background.
    void changeEvent(QEvent* Event) override;

private:
    template <typename Operation>
    void Run(Operation&& Op);
    void ApplyBackground();

    std::unique_ptr<TQtControlHost> FHost;
    TQuenlix* FControl;  // owned by the host (its parent)
    std::unique_ptr<TPictureLoadQueue> FLoader;
    std::unique_ptr<TWorkerSmoothing> FSmoother;  // large pictures' smoothed drawings, off the GUI thread
    int FPictureEvents = 0;  // picture change events seen; an operation that runs none still signals
};

}  // namespace quenlix
