// JPEG files with embedded ICC profiles, converted to sRGB on load: as close
// to the sRGB original as lcms2 gets converting the whole picture itself, and
// without a profile (or without the setting) exactly as before.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <string>

#include "ColorProfileFixtures.h"
#include "JpegTestSupport.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

// Every channel sweeps its whole range: strong colours, where profiles differ most.
TRgbImage Colourful(int32_t Width, int32_t Height) {
    TRgbImage image{Width, Height, {}};
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            image.Rgb.push_back(static_cast<uint8_t>(x * 255 / (Width - 1)));
            image.Rgb.push_back(static_cast<uint8_t>(y * 255 / (Height - 1)));
            image.Rgb.push_back(static_cast<uint8_t>(255 - (x + y) * 255 / (Width + Height - 2)));
        }
    }
    return image;
}

TRgbImage Load(const TTempDir& Dir, const std::vector<uint8_t>& Jpeg, bool Apply, std::string* Output = nullptr) {
    const std::string path = Dir.Path("photo.jpg");
    WriteFile(path, Jpeg);
    TQuenlix control(nullptr);
    control.SetApplyColorProfile(Apply);
    const std::string printed = CaptureStdout([&] { control.LoadFromFile(path); });
    if (Output) *Output = printed;
    return RgbOf(*control.Picture()->Bitmap());
}

struct TRgbCase {
    const char* Name;
    std::vector<uint8_t> (*Profile)();
    int32_t Width, Height;
};

class RgbProfiles : public testing::TestWithParam<TRgbCase> {};

TEST_P(RgbProfiles, ConvertAsCloseToTheOriginalAsLcmsOnTheWholePicture) {
    const TRgbCase& c = GetParam();
    const std::vector<uint8_t> profile = c.Profile();
    const TRgbImage original = Colourful(c.Width, c.Height);
    const std::vector<uint8_t> jpeg = WithICCProfile(EncodeJpeg(FromSrgb(original, profile)), profile);
    TTempDir dir;

    const TRgbImage converted = Load(dir, jpeg, true);
    const TRgbImage decoded = DecodePlain(jpeg, 1, false);
    const TRgbImage reference = ToSrgb(decoded, profile);
    const double error = MeanAbsoluteError(converted, original);
    EXPECT_LE(error, 1.5 * MeanAbsoluteError(reference, original) + 0.01);
    EXPECT_LT(error, MeanAbsoluteError(decoded, original));  // the values as stored are off
    EXPECT_LT(MeanAbsoluteError(converted, reference), 0.5);

    // Off: the stored values, as before.
    EXPECT_EQ(Load(dir, jpeg, false).Rgb, decoded.Rgb);

    // Through the picture class and its class-wide setting.
    TJPEGBitmap::SetApplyColorProfile(true);
    TPicture picture;
    WriteFile(dir.Path("photo.jpg"), jpeg);
    picture.LoadFromFile(dir.Path("photo.jpg"));
    TJPEGBitmap::SetApplyColorProfile(false);
    EXPECT_LT(MeanAbsoluteError(RgbOf(*picture.Bitmap()), ToSrgb(DecodePlain(jpeg), profile)), 0.5);
}

// The last picture is large enough to be converted on both cores.
INSTANTIATE_TEST_SUITE_P(Jpeg, RgbProfiles,
                         testing::Values(TRgbCase{"ProPhoto", ProPhotoLikeProfile, 64, 48},
                                         TRgbCase{"AdobeRgb", AdobeRgbLikeProfile, 64, 48},
                                         TRgbCase{"ProPhotoLarge", ProPhotoLikeProfile, 1100, 520}),
                         [](const testing::TestParamInfo<TRgbCase>& info) { return std::string(info.param.Name); });

// A CMYK file with its printer's profile goes through the profile, which is
// much closer than the plain (1 - c)(1 - k) used without one.
TEST(CmykProfile, ConvertsThroughThePrinterProfile) {
    const std::vector<uint8_t> profile = PrinterCmykProfile();
    const TRgbImage original = Colourful(48, 40);
    const std::vector<uint8_t> ink = SrgbToCmyk(original, profile);
    TTempDir dir;
    for (const bool adobe : {true, false}) {
        std::vector<uint8_t> samples = ink;
        if (adobe)
            for (uint8_t& s : samples) s = static_cast<uint8_t>(255 - s);  // Adobe stores 255 as no ink
        const std::vector<uint8_t> jpeg = WithICCProfile(EncodeCmykSamples(48, 40, samples, adobe), profile);

        const TRgbImage converted = Load(dir, jpeg, true);
        const TRgbImage reference = CmykToSrgb(DecodeCmykSamples(jpeg), 48, 40, profile, adobe);
        const double error = MeanAbsoluteError(converted, original);
        EXPECT_LE(error, 1.5 * MeanAbsoluteError(reference, original) + 0.01) << adobe;
        EXPECT_LT(2 * error, MeanAbsoluteError(Load(dir, jpeg, false), original)) << adobe;
    }
}

TEST(GrayProfile, ConvertsTheLevelsThroughTheProfile) {
    const std::vector<uint8_t> profile = LinearGrayProfile();
    const std::vector<uint8_t> jpeg = WithICCProfile(EncodeJpeg(Colourful(40, 30), TJpegKind::Gray), profile);
    TTempDir dir;
    const TRgbImage converted = Load(dir, jpeg, true);
    const TRgbImage decoded = DecodePlain(jpeg, 1, false);

    cmsHPROFILE gray = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(gray, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    ASSERT_EQ(t, nullptr);  // a gray profile takes one channel
    t = cmsCreateTransform(gray, TYPE_GRAY_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    TRgbImage reference = decoded;
    for (size_t i = 0; i < decoded.Rgb.size(); i += 3) cmsDoTransform(t, &decoded.Rgb[i], &reference.Rgb[i], 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(gray);
    cmsCloseProfile(srgb);
    EXPECT_EQ(converted.Rgb, reference.Rgb);
    EXPECT_NE(converted.Rgb, decoded.Rgb);
}

// A profile that cannot be used is ignored with one warning line; without a
// profile nothing changes, byte for byte.
TEST(UnusableProfile, IsIgnoredWithOneWarningLine) {
    const std::vector<uint8_t> plain = EncodeJpeg(Colourful(24, 16));
    std::vector<uint8_t> truncated = ProPhotoLikeProfile();
    truncated.resize(truncated.size() / 2);
    const struct {
        const char* Name;
        std::vector<uint8_t> Jpeg;
    } cases[] = {
        {"a CMYK profile on RGB data", WithICCProfile(plain, PrinterCmykProfile())},
        {"not a profile", WithICCProfile(plain, std::vector<uint8_t>(300, 0x41))},
        {"a profile cut short", WithICCProfile(plain, truncated)},
    };
    TTempDir dir;
    const TRgbImage decoded = DecodePlain(plain, 1, false);
    for (const auto& c : cases) {
        std::string printed;
        EXPECT_EQ(Load(dir, c.Jpeg, true, &printed).Rgb, decoded.Rgb) << c.Name;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << c.Name << ": " << printed;
        EXPECT_NE(printed.find("ICC profile"), std::string::npos) << c.Name;
    }
    std::string printed;
    EXPECT_EQ(Load(dir, plain, true, &printed).Rgb, decoded.Rgb);
    EXPECT_EQ(printed, "");
}

}  // namespace
