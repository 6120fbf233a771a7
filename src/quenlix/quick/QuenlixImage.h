#pragma once
// QuenlixImage: the image control as a Qt Quick item (`import Quenlix`).
//
// The same control, properties and operations as QuenlixWidget, painted by
// QQuickPaintedItem at the window's device pixels. `source` (a file path or a
// file: URL) loads on a worker thread, with `status` and `errorString` as Qt
// Quick's Image has them; a file that cannot be read leaves the picture shown.
// QQuickItem's own `smooth` property (on by default) switches the control's
// smoothing; `fillColor` is the background around the picture (the control's
// clBtnFace while it is transparent). An animated GIF or WebP plays on Qt's
// event loop while `animate` is on (the default).
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <quenlix/QuenlixExport.h>

namespace quenlix {

class TPicture;
class TPictureLoadQueue;
class TQtControlHost;
class TQuenlix;
class TWorkerSmoothing;

/// The image control as a Qt Quick item: one TQuenlix, painted at the window's
/// device pixels, loading its source on a worker thread.
class QUENLIX_EXPORT QuenlixImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuenlixImage)
    /// The file shown: a path or a file: URL, relative ones against the QML file; empty clears the picture.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    /// Where loading the source stands.
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// Why the source could not be loaded (status Error), else empty.
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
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

public:
    /// The control's TScaleStyle, in its order.
    enum ScaleStyle { Normal, Scale, StretchXY, StretchX, StretchY };
    Q_ENUM(ScaleStyle)
    /// As Qt Quick's Image.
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
    /// Why the source could not be loaded, else empty.
    QString errorString() const { return FError; }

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

    /// A copy of the picture (a null image when there is none).
    QImage image() const;
    /// Shows a copy of Image (any format; a null image clears the picture).
    void setImage(const QImage& Image);

    /// Saturation, contrast, then brightness in one pass (each in per cent, 0 leaves it).
    Q_INVOKABLE void adjust(int Saturation, int Contrast, int Brightness);
    /// Brightness by Value per cent (luma shifted by Value x 1.275); 0 leaves it.
    Q_INVOKABLE void setBrightness(int Value);
    /// Saturation by Value per cent; 0 leaves it.
    Q_INVOKABLE void setSaturation(int Value);
    /// Contrast by Value per cent; 0 leaves it.
    Q_INVOKABLE void setContrast(int Value);
    /// Turns the picture grey.
    Q_INVOKABLE void toGray();
    /// Inverts every colour level.
    Q_INVOKABLE void invert();
    /// Mirrors the picture left to right.
    Q_INVOKABLE void flipHorizontal();
    /// Turns the picture upside down (rows in reverse order).
    Q_INVOKABLE void flipVertical();
    /// A quarter turn clockwise.
    Q_INVOKABLE void rotateClockwise();
    /// A quarter turn counter-clockwise.
    Q_INVOKABLE void rotateCounterClockwise();

    /// Draws what the control paints, over fillColor when one is set.
    void paint(QPainter* Painter) override;

protected:
    /// Loads a source set before the item was complete.
    void componentComplete() override;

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

private:
    template <typename Operation>
    void Run(Operation&& Op);
    void SetStatus(Status Value, const QString& Error);
    void Load();
    void PictureLaidOut();
    qreal DevicePixelRatio() const;

    std::unique_ptr<TQtControlHost> FHost;
    TQuenlix* FControl;  // owned by the host
    std::unique_ptr<TPictureLoadQueue> FLoader;
    std::unique_ptr<TWorkerSmoothing> FSmoother;  // large pictures' smoothed drawings, off the GUI thread
    QUrl FSource;
    Status FStatus = Null;
    QString FError;
    int FPictureEvents = 0;
};

}  // namespace quenlix
