#pragma once
// QuenlixImage: the image control as a Qt Quick item (`import Quenlix`).
//
// The same control, properties and operations as QuenlixWidget, painted by
// QQuickPaintedItem at the window's device pixels. `source` (a file path or a
// file: URL) loads on a worker thread, with `status` and `errorString` as Qt
// Quick's Image has them; a file that cannot be read leaves the picture shown.
// QQuickItem's own `smooth` property (on by default) switches the control's
// smoothing; `fillColor` is the background around the picture (the control's
// clBtnFace while it is transparent).
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include "QuenlixExport.h"

namespace quenlix {

class TPicture;
class TPictureLoadQueue;
class TQtControlHost;
class TQuenlix;

class QUENLIX_EXPORT QuenlixImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuenlixImage)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    Q_PROPERTY(ScaleStyle scaleStyle READ scaleStyle WRITE setScaleStyle NOTIFY displayChanged)
    Q_PROPERTY(bool center READ center WRITE setCenter NOTIFY displayChanged)
    Q_PROPERTY(bool border READ border WRITE setBorder NOTIFY displayChanged)
    Q_PROPERTY(bool overSize READ overSize WRITE setOverSize NOTIFY displayChanged)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY displayChanged)
    Q_PROPERTY(int scaleRatio READ scaleRatio WRITE setScaleRatio NOTIFY displayChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY pictureChanged)

public:
    /// The control's TScaleStyle, in its order.
    enum ScaleStyle { Normal, Scale, StretchXY, StretchX, StretchY };
    Q_ENUM(ScaleStyle)
    /// As Qt Quick's Image.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

    explicit QuenlixImage(QQuickItem* Parent = nullptr);
    ~QuenlixImage() override;

    /// The control itself; it stays owned by the item.
    TQuenlix* control() const { return FControl; }

    QUrl source() const { return FSource; }
    void setSource(const QUrl& Value);
    Status status() const { return FStatus; }
    QString errorString() const { return FError; }

    ScaleStyle scaleStyle() const;
    void setScaleStyle(ScaleStyle Value);
    bool center() const;
    void setCenter(bool Value);
    bool border() const;
    void setBorder(bool Value);
    bool overSize() const;
    void setOverSize(bool Value);
    bool transparent() const;
    void setTransparent(bool Value);
    int scaleRatio() const;
    void setScaleRatio(int Value);

    QImage image() const;
    void setImage(const QImage& Image);

    Q_INVOKABLE void adjust(int Saturation, int Contrast, int Brightness);
    Q_INVOKABLE void setBrightness(int Value);
    Q_INVOKABLE void setSaturation(int Value);
    Q_INVOKABLE void setContrast(int Value);
    Q_INVOKABLE void toGray();
    Q_INVOKABLE void invert();
    Q_INVOKABLE void flipHorizontal();
    Q_INVOKABLE void flipVertical();
    Q_INVOKABLE void rotateClockwise();
    Q_INVOKABLE void rotateCounterClockwise();

    void paint(QPainter* Painter) override;

protected:
    void componentComplete() override;

signals:
    void sourceChanged();
    void statusChanged();
    void displayChanged();
    void pictureChanged();

private:
    template <typename Operation>
    void Run(Operation&& Op);
    void SetStatus(Status Value, const QString& Error);
    void Load();
    void PictureLaidOut();

    std::unique_ptr<TQtControlHost> FHost;
    TQuenlix* FControl;  // owned by the host
    std::unique_ptr<TPictureLoadQueue> FLoader;
    QUrl FSource;
    Status FStatus = Null;
    QString FError;
    int FPictureEvents = 0;
};

}  // namespace quenlix
