#pragma once
// Shared by the widget tests: small pictures made in the test, and the control
// painted by the framework itself (a headless windowed parent) to compare with.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

namespace quenlix_test {

using namespace quenlix;

// An opaque picture of four flat colour blocks with a pattern in one, W x H, 24 bits.
inline std::shared_ptr<TBitmapImage> BlocksPicture(int W, int H) {
    auto image = std::make_shared<TBitmapImage>(W, H, pf24bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool right = x >= W / 2, low = y >= H / 2;
            uint32_t rgb = right ? (low ? 0x2040C0 : 0xE0E020) : (low ? 0x30A050 : 0xC03010);
            if (right && !low) rgb ^= static_cast<uint32_t>((x * 29 + y * 71) & 0xFF);
            image->SetRGB(x, y, rgb);
        }
    return image;
}

// A 32-bit picture with straight alpha: from transparent on the left to opaque on the right.
inline std::shared_ptr<TBitmapImage> AlphaPicture(int W, int H) {
    auto image = std::make_shared<TBitmapImage>(W, H, pf32bit);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = image->ScanLine(y) + x * 4;
            p[0] = static_cast<uint8_t>(x * 40);
            p[1] = static_cast<uint8_t>(y * 30);
            p[2] = static_cast<uint8_t>(200 - x * 5);
            p[3] = static_cast<uint8_t>(W > 1 ? x * 255 / (W - 1) : 255);
        }
    image->SetAlphaFormat(afDefined);
    return image;
}

inline void SetPicture(TQuenlix& Control, std::shared_ptr<TBitmapImage> Image) {
    TBitmap bitmap;
    bitmap.SetImage(std::move(Image));
    Control.Picture()->SetGraphic(&bitmap);
}

// The surface of a windowed control as an RGB32 image (the fourth byte made opaque).
inline QImage SurfaceImage(TWinControl& Parent) {
    TBitmapImage* surface = Parent.Surface();
    QImage image(surface->Width(), surface->Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface->Height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(surface->ScanLine(y));
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < surface->Width(); ++x) out[x] = in[x] | 0xFF000000u;
    }
    return image;
}

// What the framework paints for a control set up by Setup, filling a W x H
// parent of colour Background.
inline QImage FrameworkPaint(const std::function<void(TQuenlix&)>& Setup, int W, int H, TColor Background) {
    TWinControl parent(nullptr);
    parent.SetColor(Background);
    parent.SetBounds(0, 0, W, H);
    auto* control = parent.Create<TQuenlix>();
    control->SetParent(&parent);
    control->SetBounds(0, 0, W, H);
    Setup(*control);
    parent.ProcessPaints();
    return SurfaceImage(parent);
}

// Image with its fourth byte made opaque, in RGB32: what a widget shows. (The
// fourth byte of a surface is not alpha; a 32-bit grab keeps it as it is, so its
// raw pixels are read, not converted.)
inline QImage Opaque(const QImage& Image) {
    const bool raw = Image.format() == QImage::Format_RGB32 || Image.format() == QImage::Format_ARGB32 ||
                     Image.format() == QImage::Format_ARGB32_Premultiplied;
    QImage rgb = raw ? Image.copy() : Image.convertToFormat(QImage::Format_RGB32);
    if (raw) rgb.reinterpretAsFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rgb.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x) row[x] |= 0xFF000000u;
    }
    return rgb;
}

// A photo-sized W x H picture (ramps with fine detail) written to Path as
// "JPEG" (progressive when Progressive; baseline else) or "PNG", by Qt's own writers.
inline bool WriteLargePicture(const QString& Path, const char* Format, bool Progressive, int W, int H) {
    QImage picture(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < W; ++x) row[x] = qRgb(x * 255 / W, y * 255 / H, (x ^ y) & 0xFF);
    }
    QImageWriter writer(Path, Format);
    writer.setProgressiveScanWrite(Progressive);
    return writer.write(picture);
}

// The pictures the progress tests load: large enough that a decode reports
// along the way, as baseline JPEG, progressive JPEG and PNG.
struct TLargePicture {
    const char* Name;
    const char* Format;
    bool Progressive;
    int W, H;
    // Writes it to Path; false when Qt's writer fails.
    bool Write(const QString& Path) const { return WriteLargePicture(Path, Format, Progressive, W, H); }
};
inline constexpr TLargePicture LargePictures[] = {{"baseline.jpg", "JPEG", false, 3000, 2000},
                                                  {"progressive.jpg", "JPEG", true, 3000, 2000},
                                                  {"large.png", "PNG", false, 2000, 1500}};

// Runs the event loop until Done, or false after TimeoutMs. Unlike QTest::qWaitFor,
// which sleeps between its rounds, every queued call is taken as it arrives.
inline bool RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs) {
    const QDeadlineTimer deadline(TimeoutMs);
    QTimer wake;  // ends the wait below when nothing else comes
    wake.start(20);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace quenlix_test
