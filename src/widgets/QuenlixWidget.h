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
// drawn smaller is area-averaged, one drawn larger interpolated. control()
// gives the TQuenlix for everything the properties and slots below do not cover.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include "QuenlixExport.h"

namespace quenlix {

class TPicture;
class TPictureLoadQueue;
class TQtControlHost;
class TQuenlix;

class QUENLIX_EXPORT QuenlixWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(ScaleStyle scaleStyle READ scaleStyle WRITE setScaleStyle NOTIFY displayChanged)
    Q_PROPERTY(bool center READ center WRITE setCenter NOTIFY displayChanged)
    Q_PROPERTY(bool border READ border WRITE setBorder NOTIFY displayChanged)
    Q_PROPERTY(bool overSize READ overSize WRITE setOverSize NOTIFY displayChanged)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY displayChanged)
    Q_PROPERTY(bool smooth READ smooth WRITE setSmooth NOTIFY displayChanged)
    Q_PROPERTY(int scaleRatio READ scaleRatio WRITE setScaleRatio)

public:
    /// The control's TScaleStyle, in its order.
    enum ScaleStyle { Normal, Scale, StretchXY, StretchX, StretchY };
    Q_ENUM(ScaleStyle)

    explicit QuenlixWidget(QWidget* Parent = nullptr);
    ~QuenlixWidget() override;

    /// The control itself; it stays owned by the widget.
    TQuenlix* control() const { return FControl; }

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
    bool smooth() const;
    void setSmooth(bool Value);
    /// JPEG files loaded by loadFile: 0-12 decode at 1/8, 13-25 at 1/4, 26-50 at 1/2, else full size.
    int scaleRatio() const;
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
    void setBrightness(int Value);
    void setSaturation(int Value);
    void setContrast(int Value);
    void toGray();
    void invert();
    void flipHorizontal();
    void flipVertical();
    void rotateClockwise();
    void rotateCounterClockwise();

signals:
    /// The picture was replaced or its pixels changed.
    void pictureChanged();
    /// A file could not be read; Message says why, as the library words it.
    void loadFailed(const QString& Message);
    /// A display property changed.
    void displayChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    template <typename Operation>
    void Run(Operation&& Op);
    void TakePicture(const std::shared_ptr<TPicture>& Picture);
    void ApplyBackground();

    std::unique_ptr<TQtControlHost> FHost;
    TQuenlix* FControl;  // owned by the host (its parent)
    std::unique_ptr<TPictureLoadQueue> FLoader;
    int FPictureEvents = 0;  // picture change events seen; an operation that runs none still signals
};

}  // namespace quenlix
