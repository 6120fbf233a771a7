// The picture formats beyond JPEG: each decodes the pixels its library's files
// hold, keeps alpha as straight alpha, writes losslessly where the format is
// lossless, and fails cleanly on broken data.
#include <gtest/gtest.h>

#include <png.h>
#include <webp/decode.h>

#include "CodecFixtures.h"
#include "framework/classes/Exceptions.h"
#include "framework/classes/Stream.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace {

void Load(TBitmap& Bitmap, const std::string& Bytes) {
    TMemoryStream stream;
    if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    stream.SetPosition(0);
    Bitmap.LoadFromStream(stream);
}

std::string Save(TBitmap& Bitmap) {
    TMemoryStream stream;
    Bitmap.SaveToStream(stream);
    return {reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

void ExpectPixels(const TBitmap& Bitmap, const TFixture& Fixture) {
    ASSERT_EQ(Bitmap.Width(), Fixture.Width);
    ASSERT_EQ(Bitmap.Height(), Fixture.Height);
    EXPECT_EQ(Bitmap.AlphaFormat() == afDefined, Fixture.HasAlpha);
    EXPECT_EQ(PixelsOf(Bitmap), Fixture.Pixels);
}

const TPngKind kPngKinds[] = {
    {"gray1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"gray2", PNG_COLOR_TYPE_GRAY, 2, false, false},
    {"gray4_interlaced", PNG_COLOR_TYPE_GRAY, 4, true, false},
    {"gray8_trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
    {"gray16", PNG_COLOR_TYPE_GRAY, 16, false, false},
    {"gray_alpha8", PNG_COLOR_TYPE_GA, 8, false, false},
    {"gray_alpha16", PNG_COLOR_TYPE_GA, 16, true, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"rgb8_trns", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgb16_interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
    {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
    {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    {"palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    {"palette8_trns_interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
};

class PngKinds : public ::testing::TestWithParam<TPngKind> {};

TEST_P(PngKinds, DecodeToTheFilesPixelsAndSaveBackLosslessly) {
    const TFixture fixture = MakePng(GetParam());
    TPNGBitmap png;
    Load(png, fixture.Bytes);
    ExpectPixels(png, fixture);

    TPNGBitmap again;
    Load(again, Save(png));
    ExpectPixels(again, fixture);
}

INSTANTIATE_TEST_SUITE_P(Png, PngKinds, ::testing::ValuesIn(kPngKinds),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PngBitmap, BrokenDataFailsOnceAndLeavesTheImage) {
    const TFixture fixture = MakePng(kPngKinds[10]);
    std::string ihdrTooWide = fixture.Bytes;
    ihdrTooWide[16] = 0;  // width 0x00010000 + 13: above the largest bitmap
    ihdrTooWide[17] = 1;
    std::string badCrc = fixture.Bytes;
    badCrc[30] ^= 0x55;  // inside the IHDR chunk's CRC
    for (const std::string& broken : {fixture.Bytes.substr(0, fixture.Bytes.size() / 2), fixture.Bytes.substr(0, 20),
                                      std::string("not a png"), ihdrTooWide, badCrc}) {
        TPNGBitmap png;
        FillWithAlpha(png, 3, 2);
        const std::vector<uint8_t> before = PixelsOf(png);
        EXPECT_THROW(Load(png, broken), EInvalidGraphic);
        EXPECT_EQ(png.Width(), 3);
        EXPECT_EQ(PixelsOf(png), before);
    }
}

TEST(PngBitmap, SavesRGBWithoutAlphaAndRGBAWithIt) {
    TBitmap plain;
    plain.SetSize(4, 3);
    plain.Canvas()->SetPixels(1, 1, RGB(10, 20, 30));
    TPNGBitmap png;
    png.Assign(&plain);
    const std::string rgb = Save(png);
    EXPECT_EQ(static_cast<uint8_t>(rgb[25]), PNG_COLOR_TYPE_RGB);  // IHDR colour type
    FillWithAlpha(png, 4, 3);
    const std::string rgba = Save(png);
    EXPECT_EQ(static_cast<uint8_t>(rgba[25]), PNG_COLOR_TYPE_RGBA);
    // libpng's own reader agrees with ours on our file.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, rgba.data(), rgba.size()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, PixelsOf(png));
}

TEST(PngBitmap, EmptyBitmapIsNotSaved) {
    TPNGBitmap png;
    TMemoryStream stream;
    EXPECT_THROW(png.SaveToStream(stream), EInvalidGraphicOperation);
    EXPECT_EQ(stream.Size(), 0);
}

TEST(GifBitmap, FirstImageWithItsTransparentColour) {
    for (const bool transparent : {false, true})
        for (const bool interlaced : {false, true}) {
            const TFixture fixture = MakeGif(transparent, interlaced);
            TGIFBitmap gif;
            Load(gif, fixture.Bytes);
            ExpectPixels(gif, fixture);
        }
    TGIFBitmap gif;
    EXPECT_THROW(Load(gif, MakeGif(true, false).Bytes.substr(0, 30)), EInvalidGraphic);
    EXPECT_TRUE(gif.Empty());
    FillWithAlpha(gif, 2, 2);
    TMemoryStream stream;
    EXPECT_THROW(gif.SaveToStream(stream), EInvalidGraphicOperation);
}

TEST(WebPBitmap, LosslessWithAlphaRoundTrips) {
    const TFixture fixture = MakeLosslessWebP();
    TWebPBitmap webp;
    Load(webp, fixture.Bytes);
    ExpectPixels(webp, fixture);

    webp.SetCompression(TWebPCompression::Lossless);
    const std::string saved = Save(webp);
    // Another reader: libwebp's own decoder, straight from our bytes.
    int w = 0, h = 0;
    uint8_t* decoded = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), &w, &h);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + w * h * 4), fixture.Pixels);
    WebPFree(decoded);
}

TEST(WebPBitmap, LossyOutputIsReadableAndClose) {
    TBitmap plain;
    plain.SetSize(32, 16);
    plain.Canvas()->Brush()->SetColor(RGB(200, 100, 50));
    plain.Canvas()->FillRect({0, 0, 32, 16});
    TWebPBitmap webp;
    webp.Assign(&plain);
    TWebPBitmap again;
    Load(again, Save(webp));
    EXPECT_EQ(again.AlphaFormat(), afIgnored);
    const uint32_t rgb = again.Image()->GetRGB(16, 8);
    EXPECT_NEAR(int(rgb >> 16), 200, 6);
    EXPECT_NEAR(int((rgb >> 8) & 0xFF), 100, 6);
    EXPECT_NEAR(int(rgb & 0xFF), 50, 6);
    EXPECT_EQ(again.Image()->ScanLine(8)[4 * 16 + 3], 0);  // the device format's fourth byte
    TWebPBitmap broken;
    EXPECT_THROW(Load(broken, Save(webp).substr(0, 40)), EInvalidGraphic);
}

TEST(TiffBitmap, ReadsEightAndSixteenBitPages) {
    const TFixture fixtures[] = {MakeTiff(8, false), MakeTiff(16, false), MakeTiff(8, true), MakeTiff(16, true),
                                 MakeGrayTiff(8), MakeGrayTiff(16)};
    for (const TFixture& fixture : fixtures) {
        TTIFFBitmap tiff;
        Load(tiff, fixture.Bytes);
        ExpectPixels(tiff, fixture);
    }
}

TEST(TiffBitmap, SavesLosslesslyWithAndWithoutAlpha) {
    for (const bool alpha : {false, true}) {
        const TFixture fixture = MakeTiff(8, alpha);
        TTIFFBitmap tiff;
        Load(tiff, fixture.Bytes);
        TTIFFBitmap again;
        Load(again, Save(tiff));
        ExpectPixels(again, fixture);
    }
}

TEST(TiffBitmap, BrokenDataFails) {
    const TFixture fixture = MakeTiff(8, false);
    for (const std::string& broken : {fixture.Bytes.substr(0, 8), std::string("II*\0garbage", 11), std::string()}) {
        TTIFFBitmap tiff;
        EXPECT_THROW(Load(tiff, broken), EInvalidGraphic);
        EXPECT_TRUE(tiff.Empty());
    }
}

}  // namespace
