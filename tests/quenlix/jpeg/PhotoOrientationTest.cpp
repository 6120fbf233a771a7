// Loading JPEG files with an EXIF orientation: the control and TJPEGBitmap
// bring them upright when asked to, and otherwise load the stored pixels as
// before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "JpegTestSupport.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/jpeg/JpegFileMetadata.h"
#include "quenlix/jpeg/JpegMarkerKeeper.h"
#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/ICCProfileChunks.h"

using namespace quenlix;

namespace {

constexpr int32_t UprightWidth = 48;
constexpr int32_t UprightHeight = 32;

// Where pixel (X, Y) of the upright picture is stored under an orientation,
// in a stored picture of StoredWidth x StoredHeight.
void StoredAt(int Orientation, int32_t X, int32_t Y, int32_t StoredWidth, int32_t StoredHeight, int32_t& Sx,
              int32_t& Sy) {
    switch (Orientation) {
        case 2: Sx = StoredWidth - 1 - X, Sy = Y; break;
        case 3: Sx = StoredWidth - 1 - X, Sy = StoredHeight - 1 - Y; break;
        case 4: Sx = X, Sy = StoredHeight - 1 - Y; break;
        case 5: Sx = Y, Sy = X; break;
        case 6: Sx = Y, Sy = StoredHeight - 1 - X; break;
        case 7: Sx = StoredWidth - 1 - Y, Sy = StoredHeight - 1 - X; break;
        case 8: Sx = StoredWidth - 1 - Y, Sy = X; break;
        default: Sx = X, Sy = Y; break;
    }
}

enum class TReorient { ToStored, ToUpright };

// The picture as seen stored under Orientation (ToStored), or a stored picture
// brought upright (ToUpright), by the tag's own definition.
TRgbImage Reoriented(const TRgbImage& From, int Orientation, TReorient Way) {
    const bool turned = Orientation >= 5;
    TRgbImage to{turned ? From.Height : From.Width, turned ? From.Width : From.Height, {}};
    to.Rgb.resize(From.Rgb.size());
    const bool toStored = Way == TReorient::ToStored;
    const TRgbImage& upright = toStored ? From : to;
    const TRgbImage& stored = toStored ? to : From;
    for (int32_t y = 0; y < upright.Height; ++y) {
        for (int32_t x = 0; x < upright.Width; ++x) {
            int32_t sx = 0, sy = 0;
            StoredAt(Orientation, x, y, stored.Width, stored.Height, sx, sy);
            if (toStored) std::copy_n(From.At(x, y), 3, to.At(sx, sy));
            else std::copy_n(From.At(sx, sy), 3, to.At(x, y));
        }
    }
    return to;
}

TRgbImage Stored(const TRgbImage& Upright, int Orientation) {
    return Reoriented(Upright, Orientation, TReorient::ToStored);
}

TRgbImage UprightOf(const TRgbImage& StoredImage, int Orientation) {
    return Reoriented(StoredImage, Orientation, TReorient::ToUpright);
}

std::vector<uint8_t> PhotoWithOrientation(const TRgbImage& Upright, int Orientation) {
    return WithSegment(EncodeJpeg(Stored(Upright, Orientation)), 0xE1, TExifOrientation::Block(Orientation));
}

TRgbImage LoadWithControl(const std::string& Path, bool Apply) {
    TQuenlix control(nullptr);
    control.SetApplyOrientation(Apply);
    EXPECT_TRUE(control.LoadFromFile(Path));
    return RgbOf(*control.Picture()->Bitmap());
}

// Restores the class-wide settings however a test ends.
struct TClassSettings {
    TClassSettings(bool Orientation, bool Profile) {
        TJPEGBitmap::SetApplyOrientation(Orientation);
        TJPEGBitmap::SetApplyColorProfile(Profile);
    }
    ~TClassSettings() {
        TJPEGBitmap::SetApplyOrientation(false);
        TJPEGBitmap::SetApplyColorProfile(false);
    }
};

// All eight orientations of one photo come out as the same upright picture:
// exactly the stored pixels as libjpeg decodes them, turned and mirrored as
// the tag says, and close to the picture that was stored.
TEST(PhotoOrientation, EveryOrientationLoadsUpright) {
    const TRgbImage upright = GradientImage(UprightWidth, UprightHeight);
    TTempDir dir;
    for (int o = 1; o <= 8; ++o) {
        const std::vector<uint8_t> jpeg = PhotoWithOrientation(upright, o);
        const std::string path = dir.Path("photo" + std::to_string(o) + ".jpg");
        WriteFile(path, jpeg);

        const TRgbImage loaded = LoadWithControl(path, true);
        ASSERT_EQ(loaded.Width, UprightWidth) << o;
        ASSERT_EQ(loaded.Height, UprightHeight) << o;
        EXPECT_EQ(loaded.Rgb, UprightOf(DecodePlain(jpeg, 1, false), o).Rgb) << "orientation " << o;
        EXPECT_LT(MeanAbsoluteError(loaded, upright), 3.0) << "orientation " << o;

        // Off (the default), the stored pixels, as before.
        EXPECT_EQ(LoadWithControl(path, false).Rgb, DecodePlain(jpeg, 1, false).Rgb) << o;

        // Through the picture class: the class-wide setting, and the tag read.
        {
            const TClassSettings on(true, false);
            TPicture picture;
            picture.LoadFromFile(path);
            auto* bitmap = dynamic_cast<TJPEGBitmap*>(picture.Graphic());
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(RgbOf(*bitmap).Rgb, UprightOf(DecodePlain(jpeg), o).Rgb) << o;
            EXPECT_EQ(bitmap->ReadMetadata().Orientation, o);
        }
        TPicture stored;
        stored.LoadFromFile(path);
        auto* plain = dynamic_cast<TJPEGBitmap*>(stored.Graphic());
        EXPECT_EQ(RgbOf(*plain).Rgb, DecodePlain(jpeg).Rgb) << o;
        EXPECT_EQ(plain->ReadMetadata().Orientation, 0) << "segments are not read while the setting is off";
    }
}

// A turned picture changes the control's layout; one loaded as stored doesn't.
TEST(PhotoOrientation, AQuarterTurnLaysAnAutoSizedControlOutAnew) {
    TTempDir dir;
    WriteFile(dir.Path("six.jpg"), PhotoWithOrientation(GradientImage(UprightWidth, UprightHeight), 6));
    TQuenlix control(nullptr);
    control.SetAutoSize(true);
    control.SetApplyOrientation(true);
    control.LoadFromFile(dir.Path("six.jpg"));
    EXPECT_EQ(control.Width(), UprightWidth);
    EXPECT_EQ(control.Height(), UprightHeight);
}

// A damaged EXIF block, or one cut short by the end of its segment, only means
// no orientation: the load goes on and gives the stored pixels.
TEST(PhotoOrientation, ADamagedExifBlockLoadsAsStored) {
    const TRgbImage picture = GradientImage(20, 12);
    const std::vector<uint8_t> plain = EncodeJpeg(picture);
    std::vector<uint8_t> cut = TExifOrientation::Block(6);
    cut.resize(cut.size() - 10);
    const std::vector<uint8_t> damaged[] = {
        WithSegment(plain, 0xE1, cut),
        WithSegment(plain, 0xE1, {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0x7F, 0xFF, 0xFF, 0xFF}),
        WithSegment(plain, 0xE1, {'E', 'x', 'i'}),
        WithSegment(plain, 0xE1, {}),
    };
    TTempDir dir;
    for (size_t i = 0; i < std::size(damaged); ++i) {
        const std::string path = dir.Path("damaged" + std::to_string(i) + ".jpg");
        WriteFile(path, damaged[i]);
        EXPECT_EQ(LoadWithControl(path, true).Rgb, DecodePlain(damaged[i], 1, false).Rgb) << i;
        EXPECT_EQ(ReadJpegFileMetadata(path).Orientation, 0) << i;
    }
}

// Segments past the cap on kept bytes are skipped: a profile of more parts
// than that is ignored, and the file loads.
TEST(PhotoOrientation, SegmentsPastTheCapAreSkipped) {
    std::vector<uint8_t> profile(TJpegMarkerKeeper::Cap + 2 * TICCProfileChunks::MaxChunk, 7);
    std::vector<uint8_t> jpeg = WithICCProfile(EncodeJpeg(GradientImage(16, 8)), profile);
    jpeg = WithSegment(jpeg, 0xE1, TExifOrientation::Block(3));  // first in the file: kept
    TTempDir dir;
    WriteFile(dir.Path("big.jpg"), jpeg);
    const TJpegMetadata metadata = ReadJpegFileMetadata(dir.Path("big.jpg"));
    EXPECT_EQ(metadata.Orientation, 3);
    EXPECT_TRUE(metadata.ICCProfile.empty());
    TQuenlix control(nullptr);
    control.SetApplyOrientation(true);
    control.SetApplyColorProfile(true);
    control.LoadFromFile(dir.Path("big.jpg"));
    EXPECT_EQ(control.Picture()->Width(), 16);

    // Within the cap, the profile is kept whole.
    const std::vector<uint8_t> small(3 * TICCProfileChunks::MaxChunk + 17, 9);
    const std::vector<uint8_t> fits = WithICCProfile(EncodeJpeg(GradientImage(16, 8)), small);
    WriteFile(dir.Path("fits.jpg"), fits);
    EXPECT_EQ(ReadJpegFileMetadata(dir.Path("fits.jpg")).ICCProfile, small);
}

// What TJPEGBitmap is told to save beside the pixels, it writes: an EXIF block
// with the orientation, the profile in its segments. By default neither.
TEST(PhotoOrientation, SavedMetadataReadsBack) {
    TTempDir dir;
    TJPEGBitmap bitmap;
    bitmap.SetSize(10, 6);
    bitmap.SaveToFile(dir.Path("plain.jpg"));
    EXPECT_EQ(ReadJpegFileMetadata(dir.Path("plain.jpg")).Orientation, 0);

    TJpegMetadata metadata;
    metadata.Orientation = 6;
    metadata.ICCProfile.assign(70000, 5);
    bitmap.SetSaveMetadata(metadata);
    bitmap.SaveToFile(dir.Path("tagged.jpg"));
    const TJpegMetadata back = ReadJpegFileMetadata(dir.Path("tagged.jpg"));
    EXPECT_EQ(back.Orientation, 6);
    EXPECT_EQ(back.ICCProfile, metadata.ICCProfile);
}

}  // namespace
