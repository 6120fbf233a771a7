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
// loop. Photos load upright by their EXIF orientation and in sRGB by their
// colour profile (autoTransform, colorManaged). control() gives the TQuenlix
// for everything the properties and slots below do not cover.
//
// The picture shown is a function of the picture loaded, which the widget
// keeps: brightness, contrast, saturation, gray, inverted, mirrored, flipped
// and pictureRotation describe what is shown, and setting one composes the
// shown picture afresh from the kept one (setting brightness 40, then 41,
// shows what 41 alone shows). The order is fixed: pictureRotation, mirrored,
// flipped, then the control's AdjustImage(saturation, contrast, brightness),
// then ToGray when gray, then Invert when inverted, each by the control's own
// operation. The apply* slots, toGray, invert, the flips and the rotations are
// operations instead: they change the kept picture itself.
//
// Zoom and pan: zoom (device pixels per picture pixel; 0, the default, lays
// the picture out by scaleStyle) and viewCenter (the picture point at the
// middle, in picture pixels), the steps zoomIn, zoomOut, zoomToFit and zoomAt,
// and while interactive (the default) the wheel, a drag, a double click and
// the keys + - 0 1 and the arrows (the guide's "Zoom and pan" says what each does).
#include <QImage>
#include <QSize>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <memory>
#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TPicture;
class TPictureAdjustments;
class TPictureLoadQueue;
class TPictureSaveQueue;
class TQtControlHost;
class TWorkerSmoothing;
class TQuenlix;
class TZoomPan;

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
    /// Brightness of the picture shown, -100 to 100 (luma shifted by the value x 1.275). Default 0.
    Q_PROPERTY(int brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    /// Contrast of the picture shown, -100 to 100. Default 0.
    Q_PROPERTY(int contrast READ contrast WRITE setContrast NOTIFY contrastChanged)
    /// Saturation of the picture shown, -100 to 100. Default 0.
    Q_PROPERTY(int saturation READ saturation WRITE setSaturation NOTIFY saturationChanged)
    /// The picture is shown in grey. Default false.
    Q_PROPERTY(bool gray READ gray WRITE setGray NOTIFY grayChanged)
    /// The picture is shown with every colour level inverted. Default false.
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted NOTIFY invertedChanged)
    /// The picture is shown mirrored left to right. Default false.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    /// The picture is shown upside down (rows in reverse order). Default false.
    Q_PROPERTY(bool flipped READ flipped WRITE setFlipped NOTIFY flippedChanged)
    /// The picture is shown turned clockwise by 0, 90, 180 or 270 degrees. Default 0.
    Q_PROPERTY(int pictureRotation READ pictureRotation WRITE setPictureRotation NOTIFY pictureRotationChanged)
    /// Files load upright by their EXIF orientation. Default true.
    Q_PROPERTY(bool autoTransform READ autoTransform WRITE setAutoTransform NOTIFY autoTransformChanged)
    /// Files load converted to sRGB by their ICC profile. Default true.
    Q_PROPERTY(bool colorManaged READ colorManaged WRITE setColorManaged NOTIFY colorManagedChanged)
    /// Why the last load, save or operation failed; empty after a success.
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    // Loading, as QuenlixImage and Qt Quick's Image have it.
    /// Where the last load stands (Null until a picture is loaded or set).
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// How far a load got: 0 when it starts, rising while the file decodes, 1 once Ready; else 0.
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    /// The size files are brought down to when they load, as Image.sourceSize:
    /// within it, proportions kept (a side of 0 or less is free), never
    /// enlarged; unset, the picture's own size. Reads the size set, else the
    /// picture's. For the loads that follow.
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize RESET resetSourceSize NOTIFY sourceSizeChanged)
    // Zoom and pan.
    /// Device pixels per picture pixel (1: true 100 %, also at devicePixelRatio 2); 0 lays the
    /// picture out by scaleStyle. Set values are clamped into 1/64..64. Default 0.
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    /// The point of the picture, in picture pixels, shown at the widget's middle; clamped so the
    /// picture leaves no more empty space than needed (a picture smaller than the view is centred).
    /// A new picture of another size keeps zoom and puts viewCenter at its middle.
    Q_PROPERTY(QPointF viewCenter READ viewCenter WRITE setViewCenter NOTIFY viewCenterChanged)
    /// The scale the picture is shown at now: zoom, or at zoom 0 what the layout gives (0: no picture).
    Q_PROPERTY(qreal shownZoom READ shownZoom NOTIFY shownZoomChanged)
    /// The wheel, a drag, a double click and the keys zoom and pan; the widget takes the focus on a click. Default true.
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    /// Zoom steps (zoomIn, zoomOut, zoomToFit, zoomAt, the wheel, the keys) animate for about 150 ms. Default true.
    Q_PROPERTY(bool zoomAnimated READ zoomAnimated WRITE setZoomAnimated NOTIFY zoomAnimatedChanged)

public:
    /// The control's TScaleStyle, in its order.
    enum ScaleStyle { Normal, Scale, StretchXY, StretchX, StretchY };
    Q_ENUM(ScaleStyle)
    /// Where a load stands: Qt Quick's Image.Status, the values of QuenlixImage::Status.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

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

    /// Brightness of the picture shown.
    int brightness() const;
    /// Contrast of the picture shown.
    int contrast() const;
    /// Saturation of the picture shown.
    int saturation() const;
    /// Whether the picture is shown in grey.
    bool gray() const;
    /// Whether the picture is shown inverted.
    bool inverted() const;
    /// Whether the picture is shown mirrored left to right.
    bool mirrored() const;
    /// Whether the picture is shown upside down.
    bool flipped() const;
    /// The clockwise turn the picture is shown with: 0, 90, 180 or 270.
    int pictureRotation() const;
    /// Whether files load upright by their EXIF orientation.
    bool autoTransform() const { return FAutoTransform; }
    /// Sets autoTransform, for the loads that follow; emits autoTransformChanged.
    void setAutoTransform(bool Value);
    /// Whether files load converted to sRGB by their colour profile.
    bool colorManaged() const { return FColorManaged; }
    /// Sets colorManaged, for the loads that follow; emits colorManagedChanged.
    void setColorManaged(bool Value);
    /// Why the last load, save or operation failed; empty after a success.
    QString errorString() const { return FError; }

    /// The picture's size plus the border, as AutoSize sizes the control, in
    /// device-independent pixels (so at one picture pixel per device pixel).
    QSize sizeHint() const override;

    /// A copy of the picture shown, at full size (a null image when there is none).
    QImage image() const;
    /// Keeps a copy of Image (any format; see QImageConvert.h) and shows it
    /// under the adjustment properties.
    void setImage(const QImage& Image);

    /// Writes the picture shown, at full size, in the format Path's extension
    /// names (Quality 1 to 100 for lossy formats, -1 their default), through a
    /// temporary file, with the loaded photo's EXIF and XMP (its orientation 1
    /// when it was turned upright). On failure returns false with errorString
    /// set and emits errorOccurred.
    bool save(const QString& Path, int Quality = -1);
    /// The same on a worker thread; saved reports how it went.
    void saveAsync(const QString& Path, int Quality = -1);

    /// Loads the file now, as the control loads it (under autoTransform and
    /// colorManaged; with sourceSize set, through the picture's load at that
    /// size), and keeps it: status Loading, then Ready. On failure emits
    /// loadFailed and errorOccurred, keeps the picture shown, sets status
    /// Error and returns false.
    bool loadFile(const QString& Path);
    /// Decodes the file on a worker thread (under autoTransform, colorManaged
    /// and sourceSize), keeps it and shows it when done (pictureChanged,
    /// status Ready), or emits loadFailed and errorOccurred (status Error).
    /// Status is Loading meanwhile, with progress rising. A newer call
    /// replaces one that has not started yet.
    void loadFileAsync(const QString& Path);
    /// Whether an asynchronous load runs or waits.
    bool loading() const;

    // Loading status (see the properties).
    /// Where the last load stands: Loading from loadFile or loadFileAsync on,
    /// then Ready or Error; Null once there is no picture (clear).
    Status status() const { return FStatus; }
    /// How far the load got: 0 to 1, rising while a JPEG or PNG file decodes
    /// on the worker (loadFileAsync), 1 once Ready, 0 when Null or Error.
    qreal progress() const { return FProgress; }
    /// The size set, or else the picture's.
    QSize sourceSize() const;
    /// Sets sourceSize for the loads that follow (loadFile, loadFileAsync): a
    /// JPEG is decoded reduced by DCT scaling, then area-averaged, as
    /// TPicture::LoadFromFile with TLoadOptions loads it; emits sourceSizeChanged.
    void setSourceSize(const QSize& Value);
    /// Unsets sourceSize: files load at their own size.
    void resetSourceSize();
    // Zoom and pan.
    /// Device pixels per picture pixel, or 0: laid out by scaleStyle.
    qreal zoom() const;
    /// Sets zoom at once (0, or clamped into 1/64..64; negative or not a number is ignored), keeping viewCenter.
    void setZoom(qreal Value);
    /// The picture point at the widget's middle, in picture pixels.
    QPointF viewCenter() const;
    /// Sets viewCenter at once (clamped; a coordinate that is not a number is ignored).
    void setViewCenter(const QPointF& Value);
    /// The scale the picture is shown at now.
    qreal shownZoom() const;
    /// Whether the mouse and the keys zoom and pan.
    bool interactive() const;
    /// Sets interactive; emits interactiveChanged.
    void setInteractive(bool Value);
    /// Whether zoom steps animate.
    bool zoomAnimated() const;
    /// Sets zoomAnimated; emits zoomAnimatedChanged.
    void setZoomAnimated(bool Value);

public slots:
    /// Sets brightness, clamped to -100..100; emits brightnessChanged.
    void setBrightness(int Value);
    /// Sets contrast, clamped to -100..100; emits contrastChanged.
    void setContrast(int Value);
    /// Sets saturation, clamped to -100..100; emits saturationChanged.
    void setSaturation(int Value);
    /// Sets gray; emits grayChanged.
    void setGray(bool Value);
    /// Sets inverted; emits invertedChanged.
    void setInverted(bool Value);
    /// Sets mirrored; emits mirroredChanged.
    void setMirrored(bool Value);
    /// Sets flipped; emits flippedChanged.
    void setFlipped(bool Value);
    /// Sets pictureRotation; any other value than 0, 90, 180 or 270 leaves it unchanged.
    void setPictureRotation(int Degrees);
    /// Sets every adjustment property back to its default: the kept picture as loaded.
    void reset();
    /// Shows no picture (status Null), as setImage with a null image.
    void clear();

    /// Operation on the kept picture: saturation, contrast, then brightness in
    /// one pass (each in per cent, 0 leaves it), added to what it had.
    void applyAdjust(int Saturation, int Contrast, int Brightness);
    /// Operation on the kept picture: brightness by Value per cent (luma shifted by Value x 1.275).
    void applyBrightness(int Value);
    /// Operation on the kept picture: saturation by Value per cent.
    void applySaturation(int Value);
    /// Operation on the kept picture: contrast by Value per cent.
    void applyContrast(int Value);
    /// Operation on the kept picture: turns it grey.
    void toGray();
    /// Operation on the kept picture: inverts every colour level.
    void invert();
    /// Operation on the kept picture: mirrors it left to right.
    void flipHorizontal();
    /// Operation on the kept picture: turns it upside down (rows in reverse order).
    void flipVertical();
    /// Operation on the kept picture: a quarter turn clockwise.
    void rotateClockwise();
    /// Operation on the kept picture: a quarter turn counter-clockwise.
    void rotateCounterClockwise();

    // Zoom and pan.
    /// One step in: the next zoom level 2^(k/2) (..., 0.5, 0.707, 1, 1.414, 2, ...) above the zoom shown, about the middle.
    void zoomIn();
    /// One step out: the next zoom level below the zoom shown, about the middle.
    void zoomOut();
    /// Back to zoom 0: the picture laid out by scaleStyle.
    void zoomToFit();
    /// Zoom Factor (the new zoom; 0 is zoomToFit) keeping the picture point under Point (the
    /// widget's coordinates) where it is, as far as the clamping allows.
    void zoomAt(qreal Factor, const QPointF& Point);

signals:
    /// The picture was replaced or its pixels changed (not the frames of an animation playing).
    void pictureChanged();
    /// An animation playing showed its frame Frame (0 is the first).
    void frameChanged(int Frame);
    /// A file could not be read; Message says why, as the library words it.
    void loadFailed(const QString& Message);
    /// A display property changed.
    void displayChanged();
    /// A load, a save or an operation failed; Message says why (also errorString).
    void errorOccurred(const QString& Message);
    /// errorString changed.
    void errorStringChanged();
    /// saveAsync ended: Ok, or Reason why it failed.
    void saved(bool Ok, const QString& Reason);
    /// brightness changed to Value.
    void brightnessChanged(int Value);
    /// contrast changed to Value.
    void contrastChanged(int Value);
    /// saturation changed to Value.
    void saturationChanged(int Value);
    /// gray changed to Value.
    void grayChanged(bool Value);
    /// inverted changed to Value.
    void invertedChanged(bool Value);
    /// mirrored changed to Value.
    void mirroredChanged(bool Value);
    /// flipped changed to Value.
    void flippedChanged(bool Value);
    /// pictureRotation changed to Degrees.
    void pictureRotationChanged(int Degrees);
    /// autoTransform changed.
    void autoTransformChanged(bool Value);
    /// colorManaged changed.
    void colorManagedChanged(bool Value);
    /// status changed to Value.
    void statusChanged(QuenlixWidget::Status Value);
    /// progress changed to Value.
    void progressChanged(qreal Value);
    /// sourceSize was set or reset.
    void sourceSizeChanged();
    /// zoom changed (by a setter, a step, the mouse or the keys), to Value.
    void zoomChanged(qreal Value);
    /// viewCenter changed, also by clamping (a new picture, a resize), to Value.
    void viewCenterChanged(const QPointF& Value);
    /// shownZoom changed to Value.
    void shownZoomChanged(qreal Value);
    /// interactive changed.
    void interactiveChanged(bool Value);
    /// zoomAnimated changed.
    void zoomAnimatedChanged(bool Value);

protected:
    /// Draws what the control paints, at the widget's size in device pixels.
    void paintEvent(QPaintEvent* Event) override;
    /// A palette change gives the control the new window colour as its background.
    void changeEvent(QEvent* Event) override;
    // Zoom and pan: the input while interactive, the control sized with the widget.
    /// Sizes the control with the widget (the clamping of viewCenter follows).
    void resizeEvent(QResizeEvent* Event) override;
    /// Zooms about the cursor while interactive.
    void wheelEvent(QWheelEvent* Event) override;
    /// Starts a drag while interactive.
    void mousePressEvent(QMouseEvent* Event) override;
    /// Pans by the drag.
    void mouseMoveEvent(QMouseEvent* Event) override;
    /// Ends the drag.
    void mouseReleaseEvent(QMouseEvent* Event) override;
    /// Toggles zoom 0 and 1 about the point while interactive.
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    /// + = - 0 1 and the arrows while interactive.
    void keyPressEvent(QKeyEvent* Event) override;
    /// A touchpad's zoom gesture.
    bool event(QEvent* Event) override;

private:
    template <typename Operation>
    bool Run(Operation&& Op);
    template <typename Change>
    void Adjust(Change&& Apply);
    void ApplyToKept(void (TQuenlix::*Operation)());
    void Fail(const QString& Message);
    void Succeed();
    void ApplyBackground();
    void SetStatus(Status Value);
    void SetProgress(qreal Value);
    void SetUpZoomPan();

    std::unique_ptr<TQtControlHost> FHost;
    TQuenlix* FControl;  // owned by the host (its parent)
    std::unique_ptr<TPictureLoadQueue> FLoader;
    std::unique_ptr<TWorkerSmoothing> FSmoother;  // large pictures' smoothed drawings, off the GUI thread
    std::unique_ptr<TPictureAdjustments> FAdjustments;  // the kept picture and what is shown of it
    std::unique_ptr<TPictureSaveQueue> FSaver;
    std::unique_ptr<TZoomPan> FZoomPan;  // zoom, pan and their input
    int FQuiet = 0;  // inside Run: its own single pictureChanged follows
    bool FAutoTransform = true;
    bool FColorManaged = true;
    QString FError;
    Status FStatus = Null;
    qreal FProgress = 0;
    QSize FSourceSize;
};

}  // namespace quenlix
