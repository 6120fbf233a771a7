#pragma once
// A photo as a phone writes it: a JPEG (Qt's writer) of the pixels as the
// sensor stored them, with an EXIF block that names the camera, the date and
// the orientation that turns the stored pixels upright.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>
#include <vector>

namespace quenlix_test {

inline constexpr char PhoneMake[] = "Quenlix Phone";
inline constexpr char PhoneModel[] = "QP-7";
inline constexpr char PhoneDate[] = "2024:05:17 10:20:30";

// A picture whose every quarter looks different, so a turn or a mirror shows.
inline QImage PhoneScene(int Width, int Height) {
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, qRgb(40 + 180 * x / Width, 30 + 200 * y / Height, x < Width / 2 ? 60 : 190));
    QPainter painter(&image);
    painter.fillRect(0, 0, Width / 4, Height / 4, QColor(250, 20, 20));
    return image;
}

// The APP1 payload: "Exif\0\0", then a little-endian TIFF block whose first
// directory holds Make, Model, Orientation and DateTime.
inline QByteArray PhoneExif(int Orientation) {
    struct TEntry {
        uint16_t Tag, Type;
        std::string Text;  // ASCII when not empty, else a SHORT Orientation
    };
    const TEntry entries[] = {{0x010F, 2, PhoneMake}, {0x0110, 2, PhoneModel}, {0x0112, 3, {}}, {0x0132, 2, PhoneDate}};
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto put16 = [](QByteArray& b, uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](QByteArray& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); };
    const uint32_t count = sizeof entries / sizeof entries[0];
    uint32_t data = 8 + 2 + count * 12 + 4;  // the texts follow the directory
    QByteArray texts;
    put16(tiff, count);
    for (const TEntry& e : entries) {
        put16(tiff, e.Tag);
        put16(tiff, e.Type);
        if (e.Text.empty()) {
            put32(tiff, 1);
            put16(tiff, static_cast<uint32_t>(Orientation));
            put16(tiff, 0);
            continue;
        }
        put32(tiff, static_cast<uint32_t>(e.Text.size() + 1));
        put32(tiff, data + texts.size());
        texts.append(e.Text.c_str(), static_cast<int>(e.Text.size() + 1));
        if (texts.size() % 2) texts.append('\0');
    }
    put32(tiff, 0);
    return QByteArray("Exif\0\0", 6) + tiff + texts;
}

// The JPEG file of Stored with the EXIF block right after its start marker.
inline QByteArray PhoneJpeg(const QImage& Stored, int Orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!Stored.save(&buffer, "JPG", 95)) return {};
    const QByteArray exif = PhoneExif(Orientation);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(((exif.size() + 2) >> 8) & 0xFF)).append(char((exif.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// What orientation 6 stores of an upright picture: turned a quarter counter-clockwise.
inline QImage StoredForSix(const QImage& Upright) { return Upright.transformed(QTransform().rotate(-90)); }

}  // namespace quenlix_test
