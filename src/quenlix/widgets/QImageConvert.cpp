/*
 * Converts between the framework's bitmaps and QImage by copying rows of pixels, with no state
 * kept between calls. Each direction picks the target format by the source's depth or format,
 * copies the bytes, then mends what the two sides treat differently: the unused fourth byte, the
 * top bit of 5-5-5 words, the red and blue order, or the colour table. Towards the framework, an
 * image first goes through a step that leaves it alone or converts it to a format the row copy can
 * take.
 */
#include "quenlix/widgets/QImageConvert.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

namespace {

// qRgb sets alpha to 255, so a table entry turns out opaque whatever its fourth byte holds.
QRgb ToQRgb(const TRGBQuad& Entry) { return qRgb(Entry.rgbRed, Entry.rgbGreen, Entry.rgbBlue); }

// The entry is filled in the order blue, green, red, reserved. Alpha is dropped here, which is why
// only opaque tables are let through to this point.
TRGBQuad ToQuad(QRgb Color) {
    return {static_cast<uint8_t>(qBlue(Color)), static_cast<uint8_t>(qGreen(Color)), static_cast<uint8_t>(qRed(Color)),
            0};
}

// The bitmap's colour table for Qt, long enough for every index the rows use
// (an index beyond the table reads as black in the framework, so it does here).
QList<QRgb> QtColorTable(const std::vector<TRGBQuad>& Table, int HighestIndex) {
    // With a table of 2 entries and a highest index of 5, four blacks are appended to make 6
    // colours; a table that is already long enough keeps its length.
    QList<QRgb> colors;
    for (const TRGBQuad& entry : Table) colors.append(ToQRgb(entry));
    while (colors.size() <= HighestIndex) colors.append(qRgb(0, 0, 0));
    return colors;
}

// Rows of whole bytes copied as they are (every format but 4 bits per pixel).
void CopyRows(const TBitmapImage& Source, QImage& Target, int BytesPerRow) {
    // One memcpy per row, not one for the whole image: QImage pads its rows to 4 bytes, so the
    // distance between rows can be larger than BytesPerRow.
    for (int32_t y = 0; y < Source.Height(); ++y) std::memcpy(Target.scanLine(y), Source.ScanLine(y), BytesPerRow);
}

void CopyRows(const QImage& Source, TBitmapImage& Target, int BytesPerRow) {
    for (int32_t y = 0; y < Target.Height(); ++y) std::memcpy(Target.ScanLine(y), Source.constScanLine(y), BytesPerRow);
}

// Scans the pixels themselves, so the answer is the highest index in use, not the table's length.
// An image without rows gives 0.
int HighestIndex(const QImage& Indexed8) {
    int highest = 0;
    for (int y = 0; y < Indexed8.height(); ++y) {
        const uchar* row = Indexed8.constScanLine(y);
        highest = std::max<int>(highest, *std::max_element(row, row + Indexed8.width()));
    }
    return highest;
}

QImage IndexedToQImage(const TBitmapImage& Source) {
    const int32_t w = Source.Width(), h = Source.Height();
    if (Source.BitsPerPixel() == 1) {
        QImage out(w, h, QImage::Format_Mono);
        // Eight pixels to a byte, rounded up: a width of 10 takes (10 + 7) / 8 = 2 bytes.
        CopyRows(Source, out, (w + 7) / 8);
        out.setColorTable(QtColorTable(Source.ColorTable(), 1));
        return out;
    }
    QImage out(w, h, QImage::Format_Indexed8);
    if (Source.BitsPerPixel() == 8) {
        CopyRows(Source, out, w);
    } else {  // 4 bits: the high nibble is the left pixel
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* in = Source.ScanLine(y);
            uchar* row = out.scanLine(y);
            // A byte 0x3A becomes two pixels: 3 at the even x, 10 at the odd one. Each pixel then
            // has a byte of its own, as Format_Indexed8 wants.
            for (int32_t x = 0; x < w; ++x) row[x] = (x & 1) ? (in[x / 2] & 0x0F) : (in[x / 2] >> 4);
        }
    }
    // This must come after the rows are filled, since the length of the table depends on the
    // indexes found in them.
    out.setColorTable(QtColorTable(Source.ColorTable(), HighestIndex(out)));
    return out;
}

// An empty table counts as not opaque, so such an image is converted to true colour instead of
// being copied with indexes that name no colour.
bool OpaqueTable(const QList<QRgb>& Colors) {
    return !Colors.isEmpty() && std::all_of(Colors.begin(), Colors.end(), [](QRgb c) { return qAlpha(c) == 255; });
}

std::shared_ptr<TBitmapImage> IndexedFromQImage(const QImage& Image, TPixelFormat Format, const QList<QRgb>& Colors) {
    auto image = std::make_shared<TBitmapImage>(Image.width(), Image.height(), Format);
    // The copy length follows Format: packed bits for pf1bit, otherwise one byte per pixel. The
    // image must already be in the matching Qt format, as no index is changed here.
    CopyRows(Image, *image, Format == pf1bit ? (Image.width() + 7) / 8 : Image.width());
    // Cleared first because the colours are appended: entries already there would shift each index
    // to a wrong colour.
    image->ColorTable().clear();
    for (QRgb c : Colors) image->ColorTable().push_back(ToQuad(c));
    return image;
}

// The image in a format this file maps, converted when it has none.
QImage Mappable(const QImage& Image) {
    // Formats returned as they are share their pixels with the argument, so this step costs no
    // copy for them. A break leads to the conversion at the end.
    switch (Image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGB16:
        case QImage::Format_RGB555:
        case QImage::Format_Grayscale8: return Image;
        case QImage::Format_Indexed8:
        case QImage::Format_Mono:
            if (OpaqueTable(Image.colorTable())) return Image;
            break;
        case QImage::Format_MonoLSB:
            // MonoLSB keeps its leftmost pixel in the lowest bit and Mono in the highest; the
            // conversion reorders the bits so the rows can then be copied whole.
            if (OpaqueTable(Image.colorTable())) return Image.convertToFormat(QImage::Format_Mono);
            break;
        default: break;
    }
    return Image.convertToFormat(Image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace

QImage ToQImage(const TBitmap& Bitmap) {
    const TBitmapImage* source = Bitmap.Image();
    if (source == nullptr) return {};
    const int32_t w = source->Width(), h = source->Height();
    switch (source->BitsPerPixel()) {
        case 32: {
            QImage out(w, h, source->HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            CopyRows(*source, out, w * 4);
            // Qt reads the fourth byte of RGB32 as alpha: it must be 255.
            if (!source->HasAlpha())
                for (int32_t y = 0; y < h; ++y) {
                    uchar* row = out.scanLine(y);
                    for (int32_t x = 0; x < w; ++x) row[x * 4 + 3] = 0xFF;
                }
            return out;
        }
        case 24: {
            // BGR888 has the same byte order as the framework's 24-bit rows, so no channels need
            // swapping.
            QImage out(w, h, QImage::Format_BGR888);
            CopyRows(*source, out, w * 3);
            return out;
        }
        case 16: {
            const bool rgb565 = source->Rgb16Layout() == TRgb16Layout::Rgb565;
            QImage out(w, h, rgb565 ? QImage::Format_RGB16 : QImage::Format_RGB555);
            CopyRows(*source, out, w * 2);
            // The unused top bit of a 5-5-5 word is zero in Qt's format.
            if (!rgb565)
                for (int32_t y = 0; y < h; ++y) {
                    auto* row = reinterpret_cast<uint16_t*>(out.scanLine(y));
                    for (int32_t x = 0; x < w; ++x) row[x] &= 0x7FFF;
                }
            return out;
        }
        default: return IndexedToQImage(*source);
    }
}

std::unique_ptr<TBitmap> FromQImage(const QImage& Original) {
    auto bitmap = std::make_unique<TBitmap>();
    if (Original.isNull()) return bitmap;
    // The switch below tests the format of this image, not of Original, which may have been
    // converted.
    const QImage image = Mappable(Original);
    const int w = image.width(), h = image.height();
    std::shared_ptr<TBitmapImage> out;
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            out = std::make_shared<TBitmapImage>(w, h, pf32bit);
            CopyRows(image, *out, w * 4);
            // Only ARGB32 marks the alpha as defined; for RGB32 the fourth byte carries no
            // transparency and the bitmap is left without it.
            if (image.format() == QImage::Format_ARGB32) out->SetAlphaFormat(afDefined);
            break;
        case QImage::Format_BGR888:
            out = std::make_shared<TBitmapImage>(w, h, pf24bit);
            CopyRows(image, *out, w * 3);
            break;
        case QImage::Format_RGB888:
            out = std::make_shared<TBitmapImage>(w, h, pf24bit);
            for (int y = 0; y < h; ++y) {
                const uchar* in = image.constScanLine(y);
                uint8_t* row = out->ScanLine(y);
                for (int x = 0; x < w; ++x) {
                    // Red and blue change places: the bytes 10, 20, 30 of an RGB888 pixel are
                    // stored as 30, 20, 10.
                    row[x * 3] = in[x * 3 + 2];
                    row[x * 3 + 1] = in[x * 3 + 1];
                    row[x * 3 + 2] = in[x * 3];
                }
            }
            break;
        case QImage::Format_RGB16:
        case QImage::Format_RGB555:
            out = std::make_shared<TBitmapImage>(w, h, image.format() == QImage::Format_RGB16 ? pf16bit : pf15bit);
            CopyRows(image, *out, w * 2);
            break;
        case QImage::Format_Grayscale8: {
            QList<QRgb> ramp;
            // Entry i is the gray of level i, so a gray value can serve as its own index: a pixel
            // of 128 reads back as (128, 128, 128).
            for (int i = 0; i < 256; ++i) ramp.append(qRgb(i, i, i));
            out = IndexedFromQImage(image, pf8bit, ramp);
            break;
        }
        case QImage::Format_Indexed8: out = IndexedFromQImage(image, pf8bit, image.colorTable()); break;
        case QImage::Format_Mono: out = IndexedFromQImage(image, pf1bit, image.colorTable()); break;
        default: return bitmap;  // Mappable gives none other
    }
    bitmap->SetImage(std::move(out));
    return bitmap;
}

}  // namespace quenlix
