// TJpegToBmp: a JPEG file straight to a 24-bit BMP file gives the bytes of the
// control's load followed by a BMP save, for every kind of file and setting,
// and leaves to the control what must be turned or converted.
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <memory>
#include <string>
#include <vector>

#include "ColorProfileFixtures.h"
#include "JpegTestSupport.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/GraphicWriter.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/jpeg/EJPEGError.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/jpeg/JpegFile.h"
#include "quenlix/jpeg/JpegToBmp.h"

using namespace quenlix;

namespace {

std::vector<uint8_t> CmykFile(int32_t Width, int32_t Height, bool Adobe) {
    std::vector<uint8_t> samples(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return EncodeCmykSamples(Width, Height, samples, Adobe);
}

// A photo whose file asks to be turned (orientation 6) and carries a wide-gamut profile.
std::vector<uint8_t> PhotoWithOrientationAndProfile(const std::vector<uint8_t>& Profile, int Orientation) {
    const TRgbImage image = TexturedImage(40, 24);
    TBitmap pixels;
    pixels.SetPixelFormat(pf24bit);
    pixels.SetSize(image.Width, image.Height);
    for (int32_t y = 0; y < image.Height; ++y)
        for (int32_t x = 0; x < image.Width; ++x)
            pixels.Canvas()->SetPixels(x, y, RGB(image.At(x, y)[0], image.At(x, y)[1], image.At(x, y)[2]));
    TJPEGBitmap photo;
    photo.Assign(&pixels);
    TJpegMetadata metadata;
    metadata.Orientation = Orientation;
    metadata.ICCProfile = Profile;
    photo.SetSaveMetadata(metadata);
    TMemoryStream jpeg;
    photo.SaveToStream(jpeg);
    const auto* p = reinterpret_cast<const uint8_t*>(jpeg.Memory());
    return {p, p + jpeg.Size()};
}

std::string Bytes(TMemoryStream& Stream) {
    return {reinterpret_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size())};
}

struct TSettingsCase {
    int ScaleRatio;
    bool BlockSmoothing;
};

class JpegToBmpTest : public ::testing::Test {
protected:
    // What the quenlix tool wrote before: the control's load, then a BMP save.
    std::string ThroughControl(const std::string& Path, const TJpegToBmpSettings& Settings) const {
        TQuenlix control(nullptr);
        control.SetScaleRatio(static_cast<Interval100>(Settings.ScaleRatio));
        control.SetBlockSmoothing(Settings.BlockSmoothing);
        control.SetApplyOrientation(Settings.Orientation == TOrientationUse::Upright);
        control.SetApplyColorProfile(Settings.Profile == TProfileUse::ConvertToSrgb);
        EXPECT_TRUE(control.LoadJPEGFile(Path));
        TMemoryStream stream;
        WriteGraphicAs(stream, *control.Picture()->Bitmap(), std::make_unique<TBitmap>(), TSaveOptions{});
        return Bytes(stream);
    }

    // The direct conversion; empty when it leaves the file to the control.
    std::string Direct(const std::string& Path, const TJpegToBmpSettings& Settings) const {
        const TJpegFile file(Path);
        TJpegToBmp conversion(file.get(), Settings);
        if (!conversion.Direct()) return {};
        TMemoryStream stream;
        conversion.Write(stream);
        EXPECT_FALSE(conversion.OutputFailed());
        return Bytes(stream);
    }

    TTempDir dir;
};

TEST_F(JpegToBmpTest, GivesTheControlsBytesForEveryKindOfFileScaleAndSmoothing) {
    // Heights past one 32-row strip and widths with every row padding.
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {17, 9}, {34, 70}, {61, 33}};
    const TSettingsCase settings[] = {{100, true}, {100, false}, {50, true}, {25, true}, {12, false}};
    for (const auto& [w, h] : sizes) {
        const TRgbImage image = TexturedImage(w, h);
        const struct {
            const char* Name;
            std::vector<uint8_t> Bytes;
        } files[] = {{"4:4:4", EncodeSampledJpeg(image, 1, 1, false)},
                     {"4:2:2", EncodeSampledJpeg(image, 2, 1, false)},
                     {"4:2:0", EncodeSampledJpeg(image, 2, 2, false)},
                     {"4:4:0", EncodeSampledJpeg(image, 1, 2, false)},
                     {"progressive 4:2:0", EncodeSampledJpeg(image, 2, 2, true)},
                     {"progressive 4:4:4", EncodeSampledJpeg(image, 1, 1, true)},
                     {"gray", EncodeJpeg(image, TJpegKind::Gray)},
                     {"cmyk", CmykFile(w, h, false)},
                     {"adobe cmyk", CmykFile(w, h, true)},
                     {"adobe ycck", EncodeCmykJpeg(w, h, std::vector<uint8_t>{10, 200, 90, 40}.data(),
                                                   TCmykKind::AdobeYcck)}};
        for (const auto& file : files) {
            const std::string path = dir.Path("in.jpg");
            WriteFile(path, file.Bytes);
            for (const TSettingsCase& s : settings) {
                TJpegToBmpSettings direct;
                direct.ScaleRatio = s.ScaleRatio;
                direct.BlockSmoothing = s.BlockSmoothing;
                const std::string expected = ThroughControl(path, direct);
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(Direct(path, direct), expected)
                    << file.Name << " " << w << " x " << h << " ratio " << s.ScaleRatio << " smoothing "
                    << s.BlockSmoothing;
            }
        }
    }
}

// A turn or a profile to convert from is left to the control; kept as stored,
// the file goes straight through with the control's bytes.
TEST_F(JpegToBmpTest, LeavesTurnsAndProfilesToTheControl) {
    const std::vector<uint8_t> profile = AdobeRgbLikeProfile();
    const struct {
        int Orientation;
        bool WithProfile;
        TOrientationUse Use;
        TProfileUse Colors;
        bool Direct;
    } cases[] = {
        {6, false, TOrientationUse::Upright, TProfileUse::ConvertToSrgb, false},
        {6, false, TOrientationUse::AsStored, TProfileUse::ConvertToSrgb, true},
        {1, true, TOrientationUse::Upright, TProfileUse::ConvertToSrgb, false},
        {1, true, TOrientationUse::Upright, TProfileUse::Ignore, true},
        {1, false, TOrientationUse::Upright, TProfileUse::ConvertToSrgb, true},
        {8, true, TOrientationUse::AsStored, TProfileUse::Ignore, true},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path("photo.jpg");
        WriteFile(path, PhotoWithOrientationAndProfile(c.WithProfile ? profile : std::vector<uint8_t>{}, c.Orientation));
        TJpegToBmpSettings settings;
        settings.Orientation = c.Use;
        settings.Profile = c.Colors;
        const std::string direct = Direct(path, settings);
        EXPECT_EQ(!direct.empty(), c.Direct) << c.Orientation << " " << c.WithProfile;
        if (c.Direct) {
            EXPECT_EQ(direct, ThroughControl(path, settings)) << c.Orientation << " " << c.WithProfile;
        }
    }
}

// A stream that fails is told apart from a file that fails to decode; either
// way the exception reaches the caller and the writer's thread ends.
TEST_F(JpegToBmpTest, ReportsWhetherTheOutputOrTheInputFailed) {
    const std::string path = dir.Path("in.jpg");
    const std::vector<uint8_t> jpeg = EncodeSampledJpeg(TexturedImage(64, 200), 2, 2, false);
    WriteFile(path, jpeg);
    for (const int64_t after : {int64_t{10}, int64_t{30000}}) {  // in the header, in the rows
        const TJpegFile file(path);
        TJpegToBmp conversion(file.get(), {});
        TProbeStream stream;
        stream.ThrowAfter = after;
        EXPECT_THROW(conversion.Write(stream), Exception) << after;
        EXPECT_TRUE(conversion.OutputFailed()) << after;
    }
    WriteFile(path, WithSecondFrameAfterScan(jpeg));
    const TJpegFile file(path);
    TJpegToBmp conversion(file.get(), {});
    TMemoryStream stream;
    EXPECT_THROW(conversion.Write(stream), EJPEGError);
    EXPECT_FALSE(conversion.OutputFailed());
}

}  // namespace
