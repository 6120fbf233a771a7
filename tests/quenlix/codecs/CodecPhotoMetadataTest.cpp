// PNG, WebP and TIFF pictures with an orientation and an ICC profile, loaded
// through TPicture: with the class-wide settings on they come out upright and
// in sRGB exactly as a JPEG with the same pixels and profile does; with the
// settings off, and with damaged metadata, as stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <lcms2.h>

#include "../jpeg/ColorProfileFixtures.h"
#include "CodecFixtures.h"
#include "PhotoFileFixtures.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

// Failures name the size only: the bytes would fill the screen.
void PrintTo(const TPhotoPixels& Pixels, std::ostream* Out) { *Out << Pixels.Width << " x " << Pixels.Height << " pixels"; }

namespace {

// An sRGB-like matrix profile made degenerate: its colourants all zero (a
// matrix without an inverse), or its curves flat (every level one value).
// Little CMS builds a transform from either, which turns a picture one colour.
std::vector<uint8_t> DegenerateProfile(bool ZeroColorants) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    const cmsUInt16Number flat[2] = {0x4000, 0x4000};
    cmsToneCurve* curve = ZeroColorants ? cmsBuildGamma(nullptr, 2.2) : cmsBuildTabulatedToneCurve16(nullptr, 2, flat);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (ZeroColorants) {
        const cmsCIEXYZ zero{0, 0, 0};
        for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag})
            cmsWriteTag(profile, tag, &zero);
    }
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

struct TFormat {
    const char* Name;
    const char* Extension;
    std::string (*Make)(const TPhotoPixels&, const TPhotoChunks&);
    bool Tiled;       // TIFF through libtiff's RGBA reader
    bool Gray;        // has gray pictures
    bool ExactAlpha;  // gives back straight alpha and the colours under it unchanged
    bool ExifChunk;   // carries the orientation in an EXIF block (else in a tag of its own)
};

const TFormat Formats[] = {
    {"Png", "png", PhotoPng, false, true, true, true},
    {"WebP", "webp", PhotoWebP, false, false, true, true},
    {"Tiff", "tif", PhotoTiff, false, true, true, false},
    {"TiffTiled", "tif", PhotoTiff, true, true, false, false},
};

class PhotoFormats : public testing::TestWithParam<TFormat> {
protected:
    std::string Write(const std::string& Stem, const TPhotoPixels& Pixels, TPhotoChunks Chunks) const {
        Chunks.Tiled = GetParam().Tiled;
        return WriteBytes(Stem, GetParam().Make(Pixels, Chunks));
    }
    std::string WriteBytes(const std::string& Stem, const std::string& Bytes) const {
        const std::string path = FDir.Path(Stem + "." + GetParam().Extension);
        WriteFile(path, std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
        return path;
    }

    TTempDir FDir;
};

// Loads through TPicture with the class-wide settings as given; Printed gets
// what the load wrote to standard output.
TPhotoPixels Load(const std::string& Path, bool Orientation, bool Profile, std::string* Printed = nullptr) {
    TPhotoSettings::SetApplyOrientation(Orientation);
    TPhotoSettings::SetApplyColorProfile(Profile);
    const TScopeExit reset([] {
        TPhotoSettings::SetApplyOrientation(false);
        TPhotoSettings::SetApplyColorProfile(false);
    });
    TPicture picture;
    const std::string printed = CaptureStdout([&] { picture.LoadFromFile(Path); });
    if (Printed) *Printed = printed;
    return {picture.Width(), picture.Height(), PixelsOf(*picture.Bitmap())};
}

// Every pixel different, opaque.
TPhotoPixels Pattern(int32_t Width, int32_t Height) {
    TPhotoPixels p{Width, Height, {}};
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            p.Bgra.insert(p.Bgra.end(), {uint8_t(x * 30), uint8_t(y * 50), uint8_t((x * 7 + y * 13) * 5), 255});
    return p;
}

// Alpha 1 to 255 over the picture (none fully transparent, so no encoder
// may drop the colour under it).
void SetAlpha(TPhotoPixels& Pixels) {
    for (size_t i = 3; i < Pixels.Bgra.size(); i += 4) Pixels.Bgra[i] = static_cast<uint8_t>(1 + (i * 37 / 4) % 255);
}

// All eight orientations come out as the upright picture (WebP's EXIF chunk
// both with and without its "Exif" signature, PNG's eXIf chunk before and
// after the image data); without the orientation setting, as stored.
TEST_P(PhotoFormats, EveryOrientationComesOutUpright) {
    const TPhotoPixels upright = Pattern(7, 5);
    for (int o = 1; o <= 8; ++o) {
        TPhotoChunks chunks;
        chunks.Orientation = o;
        chunks.ExifSignature = o % 2 == 0;
        chunks.ExifAfterImage = o % 2 == 0;
        const TPhotoPixels stored = StoredUnder(upright, o);
        const std::string path = Write("turned" + std::to_string(o), stored, chunks);
        EXPECT_EQ(Load(path, true, false), upright) << "orientation " << o;
        EXPECT_EQ(Load(path, false, true), stored) << "orientation " << o;
    }
}

struct TProfileCase {
    const char* Name;
    std::vector<uint8_t> (*Profile)();
    bool Gray;
    bool Alpha;
    int Orientation;
};

// The stored pixels of a JPEG, with its profile and orientation, written in
// the format: loaded with the settings on, exactly what the JPEG gives; off,
// the stored pixels. Alpha goes along with its pixel, unconverted.
TEST_P(PhotoFormats, ProfileAndOrientationGiveWhatTheJpegGives) {
    const TProfileCase cases[] = {
        {"ProPhoto RGB", ProPhotoLikeProfile, false, false, 6},
        {"Adobe RGB", AdobeRgbLikeProfile, false, false, 3},
        {"linear gray", LinearGrayProfile, true, false, 8},
        {"ProPhoto RGB with alpha", ProPhotoLikeProfile, false, true, 5},
    };
    for (const TProfileCase& c : cases) {
        if ((c.Gray && !GetParam().Gray) || (c.Alpha && !GetParam().ExactAlpha)) continue;
        const std::vector<uint8_t> profile = c.Profile();
        const TRgbImage picture = GradientImage(24, 14);
        const std::vector<uint8_t> jpeg = WithSegment(
            WithICCProfile(EncodeJpeg(c.Gray ? picture : FromSrgb(picture, profile), c.Gray ? TJpegKind::Gray
                                                                                              : TJpegKind::Baseline),
                           profile),
            0xE1, TExifOrientation::Block(c.Orientation));
        const std::string jpegPath = FDir.Path("photo.jpg");
        WriteFile(jpegPath, jpeg);
        TPhotoPixels stored = Load(jpegPath, false, false);
        TPhotoPixels expected = Load(jpegPath, true, true);
        ASSERT_NE(Load(jpegPath, false, true), stored) << c.Name << ": the profile changes nothing";
        if (c.Alpha) {
            SetAlpha(expected);
            const TPhotoPixels alpha = StoredUnder(expected, c.Orientation);
            for (size_t i = 3; i < stored.Bgra.size(); i += 4) stored.Bgra[i] = alpha.Bgra[i];
        }

        TPhotoChunks chunks;
        chunks.Gray = c.Gray;
        chunks.Alpha = c.Alpha;
        chunks.Orientation = c.Orientation;
        chunks.Profile = profile;
        const std::string path = Write("profiled", stored, chunks);
        std::string printed;
        EXPECT_EQ(Load(path, true, true, &printed), expected) << c.Name;
        EXPECT_EQ(printed, "") << c.Name;
        EXPECT_EQ(Load(path, false, false), stored) << c.Name;
    }
}

// A damaged orientation or a profile no library can convert with: the
// picture loads as stored, the profile with one warning line.
TEST_P(PhotoFormats, DamagedMetadataLoadsAsStored) {
    const TPhotoPixels stored = Pattern(6, 4);
    // Blocks as PNG carries them (WebP takes them so too): no "Exif" signature.
    std::vector<uint8_t> cut = TExifOrientation::Block(6);
    cut.erase(cut.begin(), cut.begin() + 6);
    cut.resize(cut.size() - 10);
    struct TDamage {
        const char* Name;
        std::vector<uint8_t> Exif;
        std::vector<uint8_t> Profile;
    };
    const TDamage damages[] = {
        {"an EXIF block cut short", cut, {}},
        {"an EXIF directory out of the block", {'M', 'M', 0, 42, 0x7F, 0xFF, 0xFF, 0xFF}, {}},
        {"a profile without its red colorant", {}, WithoutRedColorant(AdobeRgbLikeProfile())},
        {"a profile whose colorants are all zero", {}, DegenerateProfile(true)},
        {"a profile whose curves are flat", {}, DegenerateProfile(false)},
    };
    for (const TDamage& d : damages) {
        TPhotoChunks chunks;
        chunks.Profile = d.Profile;
        std::string path;
        if (d.Exif.empty() || GetParam().ExifChunk) {
            chunks.Exif = d.Exif;
            path = Write("damaged", stored, chunks);
        } else {
            // A TIFF's orientation is a tag of its own: one of a value out of range.
            chunks.Orientation = 6;
            path = WriteBytes("damaged", WithTiffOrientationValue(GetParam().Make(stored, chunks), 9));
        }
        std::string printed;
        EXPECT_EQ(Load(path, true, true, &printed), stored) << d.Name;
        if (d.Profile.empty()) {
            EXPECT_EQ(printed, "") << d.Name;
        } else {
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << d.Name << ": " << printed;
            EXPECT_EQ(printed.rfind("Embedded ICC profile ignored: ", 0), 0u) << d.Name << ": " << printed;
        }
    }
}

// An 8-bit CMYK TIFF in strips goes through its printer's profile as its
// samples are read, to what a JPEG of the same samples and profile gives;
// without the setting, libtiff's plain conversion as before.
TEST(CmykTiff, ConvertsThroughItsProfileAsTheJpegDoes) {
    const std::vector<uint8_t> profile = PrinterCmykProfile();
    const TRgbImage picture = GradientImage(20, 12);
    const std::vector<uint8_t> jpeg = WithSegment(
        WithICCProfile(EncodeCmykSamples(20, 12, SrgbToCmyk(picture, profile), false), profile), 0xE1,
        TExifOrientation::Block(6));
    TTempDir dir;
    WriteFile(dir.Path("ink.jpg"), jpeg);
    const TPhotoPixels expected = Load(dir.Path("ink.jpg"), true, true);

    TPhotoChunks chunks;
    chunks.Cmyk = true;
    chunks.Orientation = 6;
    const TPhotoPixels samples{20, 12, DecodeCmykSamples(jpeg)};
    const std::string plain = PhotoTiff(samples, chunks);
    chunks.Profile = profile;
    const std::string profiled = PhotoTiff(samples, chunks);
    WriteFile(dir.Path("plain.tif"), std::vector<uint8_t>(plain.begin(), plain.end()));
    WriteFile(dir.Path("ink.tif"), std::vector<uint8_t>(profiled.begin(), profiled.end()));
    std::string printed;
    EXPECT_EQ(Load(dir.Path("ink.tif"), true, true, &printed), expected);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Load(dir.Path("ink.tif"), false, false), Load(dir.Path("plain.tif"), false, false));
    EXPECT_NE(Load(dir.Path("ink.tif"), true, false), expected);
}

INSTANTIATE_TEST_SUITE_P(Codecs, PhotoFormats, testing::ValuesIn(Formats),
                         [](const testing::TestParamInfo<TFormat>& info) { return std::string(info.param.Name); });

}  // namespace
