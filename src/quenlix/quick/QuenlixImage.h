#pragma once
// QuenlixImage: the image control as a Qt Quick item (`import Quenlix`).
//
// The same control, properties and operations as QuenlixWidget, painted by
// QQuickPaintedItem at the window's device pixels. `source` (a file path, a
// file: or a qrc: URL) loads on a worker thread, with `status` and `errorString` as Qt
// Quick's Image has them; a file that cannot be read leaves the picture shown.
// QQuickItem's own `smooth` property (on by default) switches the control's
// smoothing; `fillColor` is the background around the picture (the control's
// clBtnFace while it is transparent). An animated GIF or WebP plays on Qt's
// event loop while `animate` is on (the default). Photos load upright by their
// EXIF orientation and in sRGB by their colour profile (autoTransform,
// colorManaged).
//
// The picture shown is a function of the loaded one, which the item keeps:
// brightness, contrast, saturation, gray, inverted, mirrored, flipped and
// pictureRotation, as QuenlixWidget has them and in the same fixed order
// (pictureRotation, mirrored, flipped, the control's AdjustImage(saturation,
// contrast, brightness), gray, inverted), so `brightness: slider.value` shows
// the loaded picture at the slider's brightness. The apply* methods, toGray,
// invert, the flips and the rotations change the kept picture itself.
//
// Zoom and pan as on QuenlixWidget (zoom, viewCenter, zoomIn, zoomOut,
// zoomToFit, zoomAt, interactive, zoomAnimated), and with a touch screen a
// pinch zooms about its centre and a drag with one finger pans; a drag
// released fast (mouse or finger) flicks: the picture keeps moving, slowing
// down, until it stops or meets an edge.
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TPicture;
class TPictureAdjustments;
class TPictureLoadQueue;
class TPictureSaveQueue;
class TQtControlHost;
class TQuenlix;
class TWorkerSmoothing;
class TZoomPan;

/// The image control as a Qt Quick item: one TQuenlix, painted at the window's
/// device pixels, loading its source on a worker thread.
class QUENLIX_EXPORT QuenlixImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuenlixImage)
    /// The file shown: a path, a file: or a qrc: URL, relative ones against the
    /// QML file; any other scheme is refused (status Error); empty clears the picture.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    /// Where loading the source stands.
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// Why the source could not be loaded (status Error), or the last save or operation failed; else empty.
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    /// The size the source is brought down to when it loads, as Image.sourceSize:
    /// within it, its proportions kept (a width or height of 0 is free), never
    /// enlarged; unset, the picture's own size. Reads the size set, else the
    /// picture's. A change loads the source again.
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize RESET resetSourceSize NOTIFY sourceSizeChanged)
    /// How far loading the source got: 0 as it starts, rising while a JPEG or
    /// PNG file decodes (other formats: 0 until loaded), 1 once Ready; 0 when Null or Error.
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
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
    /// The picture is shown turned clockwise by 0, 90, 180 or 270 degrees (the
    /// item's own rotation turns the item). Default 0.
    Q_PROPERTY(int pictureRotation READ pictureRotation WRITE setPictureRotation NOTIFY pictureRotationChanged)
    /// The source loads upright by its EXIF orientation; a change loads it again. Default true.
    Q_PROPERTY(bool autoTransform READ autoTransform WRITE setAutoTransform NOTIFY autoTransformChanged)
    /// The source loads converted to sRGB by its ICC profile; a change loads it again. Default true.
    Q_PROPERTY(bool colorManaged READ colorManaged WRITE setColorManaged NOTIFY colorManagedChanged)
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
    /// An animated picture (GIF, WebP) plays at its frame delays; off shows its first frame. Default true.
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY displayChanged)
    /// The control's ScaleRatio (0 to 100), for JPEG files control() loads itself;
    /// source is read through the picture, at full size. Default 100.
    Q_PROPERTY(int scaleRatio READ scaleRatio WRITE setScaleRatio NOTIFY displayChanged)
    /// A copy of the picture; setting it shows a copy of the image given.
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY pictureChanged)
    // Zoom and pan.
    /// Device pixels per picture pixel (1: true 100 %, also at devicePixelRatio 2); 0 lays the
    /// picture out by scaleStyle. Set values are clamped into 1/64..64. Default 0.
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    /// The point of the picture, in picture pixels, shown at the item's middle; clamped so the
    /// picture leaves no more empty space than needed (a picture smaller than the view is centred).
    /// A new picture of another size keeps zoom and puts viewCenter at its middle.
    Q_PROPERTY(QPointF viewCenter READ viewCenter WRITE setViewCenter NOTIFY viewCenterChanged)
    /// The scale the picture is shown at now: zoom, or at zoom 0 what the layout gives (0: no picture).
    Q_PROPERTY(qreal shownZoom READ shownZoom NOTIFY shownZoomChanged)
    /// The wheel, a drag or flick, a pinch, a double click and the keys zoom and pan; a press
    /// gives the item the active focus. Default true.
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    /// Zoom steps (zoomIn, zoomOut, zoomToFit, zoomAt, the wheel, the keys) animate for about 150 ms. Default true.
    Q_PROPERTY(bool zoomAnimated READ zoomAnimated WRITE setZoomAnimated NOTIFY zoomAnimatedChanged)

public:
    /// The control's TScaleStyle, in its order.
    enum ScaleStyle { Normal, Scale, StretchXY, StretchX, StretchY };
    Q_ENUM(ScaleStyle)
    /// As Qt Quick's Image (and QuenlixWidget::Status).
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

    /// An empty item whose smoothing follows the item's smooth property, with
    /// animation on; registers the library's classes.
    explicit QuenlixImage(QQuickItem* Parent = nullptr);
    ~QuenlixImage() override;

    /// The control itself; it stays owned by the item.
    TQuenlix* control() const { return FControl; }

    /// The file shown, as set.
    QUrl source() const { return FSource; }
    /// Sets source; once the item is complete, starts loading it (status Loading).
    void setSource(const QUrl& Value);
    /// Where loading the source stands.
    Status status() const { return FStatus; }
    /// Why the source could not be loaded, or the last save or operation failed; else empty.
    QString errorString() const { return FError; }
    /// The size set, or else the picture's.
    QSize sourceSize() const;
    /// Sets sourceSize and loads the source again; emits sourceSizeChanged.
    void setSourceSize(const QSize& Value);
    /// Unsets sourceSize: the source loads at its own size.
    void resetSourceSize();
    /// How far loading the source got, 0 to 1 (see the property).
    qreal progress() const { return FProgress; }

    /// Brightness of the picture shown.
    int brightness() const;
    /// Sets brightness, clamped to -100..100; emits brightnessChanged.
    void setBrightness(int Value);
    /// Contrast of the picture shown.
    int contrast() const;
    /// Sets contrast, clamped to -100..100; emits contrastChanged.
    void setContrast(int Value);
    /// Saturation of the picture shown.
    int saturation() const;
    /// Sets saturation, clamped to -100..100; emits saturationChanged.
    void setSaturation(int Value);
    /// Whether the picture is shown in grey.
    bool gray() const;
    /// Sets gray; emits grayChanged.
    void setGray(bool Value);
    /// Whether the picture is shown inverted.
    bool inverted() const;
    /// Sets inverted; emits invertedChanged.
    void setInverted(bool Value);
    /// Whether the picture is shown mirrored left to right.
    bool mirrored() const;
    /// Sets mirrored; emits mirroredChanged.
    void setMirrored(bool Value);
    /// Whether the picture is shown upside down.
    bool flipped() const;
    /// Sets flipped; emits flippedChanged.
    void setFlipped(bool Value);
    /// The clockwise turn the picture is shown with: 0, 90, 180 or 270.
    int pictureRotation() const;
    /// Sets pictureRotation; any other value than 0, 90, 180 or 270 leaves it unchanged.
    void setPictureRotation(int Degrees);
    /// Sets every adjustment property back to its default: the kept picture as loaded.
    Q_INVOKABLE void reset();
    /// Whether the source loads upright by its EXIF orientation.
    bool autoTransform() const { return FAutoTransform; }
    /// Sets autoTransform and loads the source again; emits autoTransformChanged.
    void setAutoTransform(bool Value);
    /// Whether the source loads converted to sRGB by its colour profile.
    bool colorManaged() const { return FColorManaged; }
    /// Sets colorManaged and loads the source again; emits colorManagedChanged.
    void setColorManaged(bool Value);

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
    /// Sets border, which changes the implicit size; emits displayChanged.
    void setBorder(bool Value);
    /// Whether the Scale style may enlarge a smaller picture.
    bool overSize() const;
    /// Sets overSize; emits displayChanged.
    void setOverSize(bool Value);
    /// Whether the bottom-left colour is drawn in the background colour.
    bool transparent() const;
    /// Sets transparent; emits displayChanged.
    void setTransparent(bool Value);
    /// Whether an animated picture plays.
    bool animate() const;
    /// Sets animate: on plays an animated picture, off shows its first frame; emits displayChanged.
    void setAnimate(bool Value);
    /// JPEG files control() loads: 0-12 decode at 1/8, 13-25 at 1/4, 26-50 at 1/2, else full size.
    int scaleRatio() const;
    /// Sets scaleRatio, clamped to 0 to 100; emits displayChanged.
    void setScaleRatio(int Value);

    /// A copy of the picture shown, at full size (a null image when there is none).
    QImage image() const;
    /// Keeps a copy of Image (any format; a null image clears the picture) and
    /// shows it under the adjustment properties.
    void setImage(const QImage& Image);

    /// Writes the picture shown, at full size, in the format Path's extension
    /// names (Quality 1 to 100 for lossy formats, -1 their default), through a
    /// temporary file, with the loaded photo's EXIF and XMP (its orientation 1
    /// when it was turned upright). On failure returns false with errorString set.
    Q_INVOKABLE bool save(const QString& Path, int Quality = -1);
    /// The same on a worker thread; saved reports how it went.
    Q_INVOKABLE void saveAsync(const QString& Path, int Quality = -1);

    /// Operation on the kept picture: saturation, contrast, then brightness in
    /// one pass (each in per cent, 0 leaves it), added to what it had.
    Q_INVOKABLE void applyAdjust(int Saturation, int Contrast, int Brightness);
    /// Operation on the kept picture: brightness by Value per cent (luma shifted by Value x 1.275).
    Q_INVOKABLE void applyBrightness(int Value);
    /// Operation on the kept picture: saturation by Value per cent.
    Q_INVOKABLE void applySaturation(int Value);
    /// Operation on the kept picture: contrast by Value per cent.
    Q_INVOKABLE void applyContrast(int Value);
    /// Operation on the kept picture: turns it grey.
    Q_INVOKABLE void toGray();
    /// Operation on the kept picture: inverts every colour level.
    Q_INVOKABLE void invert();
    /// Operation on the kept picture: mirrors it left to right.
    Q_INVOKABLE void flipHorizontal();
    /// Operation on the kept picture: turns it upside down (rows in reverse order).
    Q_INVOKABLE void flipVertical();
    /// Operation on the kept picture: a quarter turn clockwise.
    Q_INVOKABLE void rotateClockwise();
    /// Operation on the kept picture: a quarter turn counter-clockwise.
    Q_INVOKABLE void rotateCounterClockwise();

    // Zoom and pan.
    /// Device pixels per picture pixel, or 0: laid out by scaleStyle.
    qreal zoom() const;
    /// Sets zoom at once (0, or clamped into 1/64..64; negative or not a number is ignored), keeping viewCenter.
    void setZoom(qreal Value);
    /// The picture point at the item's middle, in picture pixels.
    QPointF viewCenter() const;
    /// Sets viewCenter at once (clamped; a coordinate that is not a number is ignored).
    void setViewCenter(const QPointF& Value);
    /// The scale the picture is shown at now.
    qreal shownZoom() const;
    /// Whether the mouse, touch and the keys zoom and pan.
    bool interactive() const;
    /// Sets interactive; emits interactiveChanged.
    void setInteractive(bool Value);
    /// Whether zoom steps animate.
    bool zoomAnimated() const;
    /// Sets zoomAnimated; emits zoomAnimatedChanged.
    void setZoomAnimated(bool Value);
    /// One step in: the next zoom level 2^(k/2) (..., 0.5, 0.707, 1, 1.414, 2, ...) above the zoom shown, about the middle.
    Q_INVOKABLE void zoomIn();
    /// One step out: the next zoom level below the zoom shown, about the middle.
    Q_INVOKABLE void zoomOut();
    /// Back to zoom 0: the picture laid out by scaleStyle.
    Q_INVOKABLE void zoomToFit();
    /// Zoom Factor (the new zoom; 0 is zoomToFit) keeping the picture point under Point (the
    /// item's coordinates) where it is, as far as the clamping allows.
    Q_INVOKABLE void zoomAt(qreal Factor, const QPointF& Point);

    /// Draws what the control paints, over fillColor when one is set.
    void paint(QPainter* Painter) override;

protected:
    /// Loads a source set before the item was complete.
    void componentComplete() override;
    // Zoom and pan: the input while interactive, the control sized with the item.
    /// Sizes the control with the item (the clamping of viewCenter follows).
    void geometryChange(const QRectF& NewGeometry, const QRectF& OldGeometry) override;
    /// Zooms about the cursor.
    void wheelEvent(QWheelEvent* Event) override;
    /// Starts a drag and takes the active focus.
    void mousePressEvent(QMouseEvent* Event) override;
    /// Pans by the drag.
    void mouseMoveEvent(QMouseEvent* Event) override;
    /// Ends the drag, or starts a flick.
    void mouseReleaseEvent(QMouseEvent* Event) override;
    /// Toggles zoom 0 and 1 about the point.
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    /// + = - 0 1 and the arrows.
    void keyPressEvent(QKeyEvent* Event) override;
    /// One finger drags (and flicks), two pinch.
    void touchEvent(QTouchEvent* Event) override;

signals:
    /// source was set to another URL.
    void sourceChanged();
    /// status or errorString changed.
    void statusChanged();
    /// A display property changed.
    void displayChanged();
    /// The picture was replaced or its pixels changed (not the frames of an animation playing).
    void pictureChanged();
    /// An animation playing showed its frame Frame (0 is the first).
    void frameChanged(int Frame);
    /// progress changed.
    void progressChanged();
    /// sourceSize changed.
    void sourceSizeChanged();
    /// A load, a save or an operation failed; Message says why (also errorString).
    void errorOccurred(const QString& Message);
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
    /// zoom changed (by a setter, a step or the input), to Value.
    void zoomChanged(qreal Value);
    /// viewCenter changed, also by clamping (a new source, a resize), to Value.
    void viewCenterChanged(const QPointF& Value);
    /// shownZoom changed to Value.
    void shownZoomChanged(qreal Value);
    /// interactive changed.
    void interactiveChanged(bool Value);
    /// zoomAnimated changed.
    void zoomAnimatedChanged(bool Value);

private:
    template <typename Operation>
    bool Run(Operation&& Op);
    template <typename Change>
    void Adjust(Change&& Apply);
    void ApplyToKept(void (TQuenlix::*Operation)());
    void Fail(const QString& Message);
    void SetStatus(Status Value, const QString& Error);
    void SetProgress(qreal Value);
    void Load();
    void PictureLaidOut();
    qreal DevicePixelRatio() const;
    void SetUpZoomPan();
    void AcceptInput(bool Value);

    std::unique_ptr<TQtControlHost> FHost;
    TQuenlix* FControl;  // owned by the host
    std::unique_ptr<TPictureLoadQueue> FLoader;
    std::unique_ptr<TWorkerSmoothing> FSmoother;  // large pictures' smoothed drawings, off the GUI thread
    QUrl FSource;
    Status FStatus = Null;
    std::unique_ptr<TPictureAdjustments> FAdjustments;  // the kept picture and what is shown of it
    std::unique_ptr<TPictureSaveQueue> FSaver;
    QString FError;
    int FQuiet = 0;  // inside Run: its own single pictureChanged follows
    bool FAutoTransform = true;
    bool FColorManaged = true;
    QSize FSourceSize;  // invalid: unset
    qreal FProgress = 0;
    std::unique_ptr<TZoomPan> FZoomPan;  // zoom, pan and their input
};

}  // namespace quenlix
