// QImage in and out: every format that maps without loss comes back pixel for
// pixel, and any other format is converted, never refused.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/widgets/QImageConvert.h"

using namespace quenlix;

namespace {

// Bytes that differ from pixel to pixel and from run to run of the pattern.
uint8_t PatternByte(int x, int y, int channel) { return static_cast<uint8_t>(x * 37 + y * 101 + channel * 59 + x * y); }

// An odd-sized image of Format with every byte of every row filled (indices kept inside the table).
QImage PatternImage(QImage::Format Format) {
    QImage image(13, 7, Format);
    // Bytes that hold pixels, rounded up: 13 pixels take 2 bytes at 1 bit and 39 at 24 bits.
    // Padding after them is not written.
    const int bytes = (image.width() * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < bytes; ++x) image.scanLine(y)[x] = PatternByte(x, y, 0);
    // The pattern can produce any byte value, so the table gets 256 entries and no index falls
    // outside it.
    if (Format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i) table.append(qRgb(PatternByte(i, 0, 1), PatternByte(i, 1, 2), PatternByte(i, 2, 3)));
        image.setColorTable(table);
    } else if (Format == QImage::Format_Mono) {
        // Two colours other than black and white, so a conversion that dropped the table would
        // show up in the colour comparison.
        image.setColorTable({qRgb(10, 20, 30), qRgb(200, 150, 100)});
    } else if (Format == QImage::Format_RGB32) {
        // The pattern also fills the fourth byte, which Qt expects to be 0xFF in RGB32. The trip
        // through ARGB32 sets it to that value and leaves the colours as they are.
        image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    } else if (Format == QImage::Format_RGB555) {
        // The top bit of a 15-bit pixel carries no colour. It is cleared so that it cannot make
        // two equal pixels differ.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) reinterpret_cast<uint16_t*>(image.scanLine(y))[x] &= 0x7FFF;
    }
    return image;
}

// One Qt format with the framework format and alpha handling that FromQImage should give it.
struct TQtCase {
    QImage::Format Format;
    TPixelFormat Expected;
    TAlphaFormat Alpha;
};

class QImageRoundTrip : public ::testing::TestWithParam<TQtCase> {};

TEST_P(QImageRoundTrip, ComesBackPixelForPixel) {
    const TQtCase c = GetParam();
    const QImage original = PatternImage(c.Format);
    const std::unique_ptr<TBitmap> bitmap = FromQImage(original);
    ASSERT_EQ(bitmap->Width(), 13);
    ASSERT_EQ(bitmap->Height(), 7);
    // Compares the depth, not the format itself, so a different format of the same depth would
    // pass here. The colour comparison below is what tells such formats apart.
    EXPECT_EQ(BitsPerPixelOf(bitmap->PixelFormat()), BitsPerPixelOf(c.Expected));
    EXPECT_EQ(bitmap->AlphaFormat(), c.Alpha);
    // The framework reads the same colours as Qt does.
    const QImage argb = original.convertToFormat(QImage::Format_ARGB32);
    // The mask drops Qt's alpha byte, because the comparison is about colour alone: 0x80112233 is
    // compared as 0x112233.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(bitmap->Image()->GetRGB(x, y), argb.pixel(x, y) & 0xFFFFFFu) << x << "," << y;

    const QImage back = ToQImage(*bitmap);
    // Qt's own conversion to the original format is lossless from what comes back.
    EXPECT_EQ(back.convertToFormat(original.format(), original.colorTable()), original);
}

// RGB888 and BGR888 both expect pf24bit although their bytes run in opposite orders, so the
// conversion has to reorder one of them. The comparison of colours would notice swapped channels.
INSTANTIATE_TEST_SUITE_P(
    Formats, QImageRoundTrip,
    ::testing::Values(TQtCase{QImage::Format_RGB32, pf32bit, afIgnored}, TQtCase{QImage::Format_ARGB32, pf32bit, afDefined},
                      TQtCase{QImage::Format_RGB888, pf24bit, afIgnored}, TQtCase{QImage::Format_BGR888, pf24bit, afIgnored},
                      TQtCase{QImage::Format_RGB16, pf16bit, afIgnored}, TQtCase{QImage::Format_RGB555, pf15bit, afIgnored},
                      TQtCase{QImage::Format_Indexed8, pf8bit, afIgnored},
                      TQtCase{QImage::Format_Grayscale8, pf8bit, afIgnored},
                      TQtCase{QImage::Format_Mono, pf1bit, afIgnored}));

// The framework's formats the other way: the bitmap's bytes and colours come back.
class BitmapRoundTrip : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(BitmapRoundTrip, ComesBackPixelForPixel) {
    const TPixelFormat format = GetParam();
    auto image = std::make_shared<TBitmapImage>(13, 7, format);
    // Fills the full stride, padding included, unlike PatternImage. The byte comparison below
    // stops at the bytes that hold pixels, so padding need not survive.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < image->Stride(); ++x) image->ScanLine(y)[x] = PatternByte(x, y, 1);
    if (format == pf15bit)  // the unused top bit of each word is zero
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) reinterpret_cast<uint16_t*>(image->ScanLine(y))[x] &= 0x7FFF;
    if (format == pf4bit) image->ColorTable().resize(11);  // indices beyond the table read as black
    TBitmap bitmap;
    bitmap.SetImage(image);

    const std::unique_ptr<TBitmap> back = FromQImage(ToQImage(bitmap));
    ASSERT_NE(back->Image(), nullptr);
    // Colours are compared for every format, including the two whose bytes are not expected to
    // come back unchanged.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(back->Image()->GetRGB(x, y), image->GetRGB(x, y)) << x << "," << y;
    if (format != pf4bit && format != pf32bit) {  // 4 bits come back as 8; 32 bits gain an opaque fourth byte
        EXPECT_EQ(back->PixelFormat(), format);
        // For 1 bit this is (13 + 7) / 8 = 2 bytes, so the three spare bits at the end of the row
        // must match as well.
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(std::memcmp(back->Image()->ScanLine(y), image->ScanLine(y), (13 * image->BitsPerPixel() + 7) / 8), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapRoundTrip,
                         ::testing::Values(pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit));

TEST(QImageConvert, StraightAlphaComesBackExactly) {
    auto image = std::make_shared<TBitmapImage>(5, 3, pf32bit);
    // Five pixels of four bytes make 20 bytes a row. The alpha bytes come from the pattern too,
    // and premultiplying would round the colours beneath them, so the exact comparison below
    // requires straight alpha throughout.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x) image->ScanLine(y)[x] = PatternByte(x, y, 2);
    image->SetAlphaFormat(afDefined);
    TBitmap bitmap;
    bitmap.SetImage(image);
    const QImage qt = ToQImage(bitmap);
    EXPECT_EQ(qt.format(), QImage::Format_ARGB32);
    const std::unique_ptr<TBitmap> back = FromQImage(qt);
    EXPECT_EQ(back->AlphaFormat(), afDefined);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(back->Image()->ScanLine(y), image->ScanLine(y), 20), 0);
}

TEST(QImageConvert, OtherFormatsAreConvertedNotRefused) {
    const QImage argb = PatternImage(QImage::Format_ARGB32);
    const QImage rgb = PatternImage(QImage::Format_RGB32);
    struct {
        QImage Image;
        // The format both sides are brought to before they are compared.
        QImage::Format As;
    } cases[] = {{argb.convertToFormat(QImage::Format_ARGB32_Premultiplied), QImage::Format_ARGB32},
                 {argb.convertToFormat(QImage::Format_RGBA8888), QImage::Format_ARGB32},
                 {argb.convertToFormat(QImage::Format_RGBA64), QImage::Format_ARGB32},
                 {rgb.convertToFormat(QImage::Format_RGB666), QImage::Format_RGB32},
                 {rgb.convertToFormat(QImage::Format_Grayscale16), QImage::Format_RGB32},
                 {PatternImage(QImage::Format_Mono).convertToFormat(QImage::Format_MonoLSB), QImage::Format_Mono}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Image.format());
        const std::unique_ptr<TBitmap> bitmap = FromQImage(c.Image);
        ASSERT_FALSE(bitmap->Empty());
        // The expected pixels come from the converted image, not from the original pattern,
        // because steps such as premultiplying or cutting to six bits a channel have already lost
        // detail.
        EXPECT_EQ(ToQImage(*bitmap).convertToFormat(c.As), c.Image.convertToFormat(c.As));
    }
}

TEST(QImageConvert, IndexedImageWithTranslucentTableKeepsItsAlpha) {
    QImage image(4, 2, QImage::Format_Indexed8);
    image.setColorTable({qRgba(255, 0, 0, 128), qRgb(0, 0, 255)});
    // For an indexed image the fill value is an index, so this paints translucent red. One pixel
    // then gets index 1, the opaque blue, and both kinds of entry are in use.
    image.fill(0);
    image.setPixel(1, 1, 1);
    const std::unique_ptr<TBitmap> bitmap = FromQImage(image);
    EXPECT_EQ(bitmap->AlphaFormat(), afDefined);
    // QImage equality also requires equal formats, so the result must be ARGB32 and not an indexed
    // image.
    EXPECT_EQ(ToQImage(*bitmap), image.convertToFormat(QImage::Format_ARGB32));
}

TEST(QImageConvert, NullAndEmptyStayEmpty) {
    // A null image still yields a bitmap object, which can be asked whether it is empty.
    EXPECT_TRUE(FromQImage(QImage())->Empty());
    EXPECT_TRUE(ToQImage(TBitmap()).isNull());
}

}  // namespace
