// TPicture::LoadFromFile with a size to fit: a JPEG decoded reduced by DCT
// scaling to the smallest scale not below the fitted size, then area-averaged
// to exactly that size (the full picture's, upright); other formats decoded
// whole and area-averaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quenlix/control/Resize.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/metadata/ExifOrientation.h"
#include "JpegTestSupport.h"

using namespace quenlix;

namespace {

void Fill(TBitmap& bitmap, const TRgbImage& Image) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(Image.Width, Image.Height);
    TBitmapImage* pixels = bitmap.MutableImage();
    for (int32_t y = 0; y < Image.Height; ++y)
        for (int32_t x = 0; x < Image.Width; ++x) {
            const uint8_t* p = Image.At(x, y);
            pixels->SetRGB(x, y, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
}

// Restores the class-wide orientation setting however a test ends.
struct TOrientationOn {
    TOrientationOn() { TJPEGBitmap::SetApplyOrientation(true); }
    ~TOrientationOn() { TJPEGBitmap::SetApplyOrientation(false); }
};

}  // namespace

TEST(SizedLoad, JpegIsDecodedReducedThenAveragedToTheFittedSize) {
    TTempDir dir;
    struct Case {
        int W, H, Box, Denominator, X, Y;
    };
    for (const Case& c : {Case{64, 48, 16, 4, 16, 12},    // the reduced decode is the size
                          Case{64, 48, 10, 4, 10, 8},     // the smallest scale not below 10 x 8
                          Case{64, 48, 40, 1, 40, 30},    // half would be below
                          Case{67, 45, 16, 4, 16, 11},    // the full picture's rounding, not the reduced one's
                          Case{64, 48, 100, 1, 64, 48}}) {  // never enlarged: no scale needed, none below
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " in " + std::to_string(c.Box));
        const std::vector<uint8_t> jpeg = EncodeJpeg(TexturedImage(c.W, c.H), TJpegKind::Progressive);
        const std::string path = dir.Path("p.jpg");
        WriteFile(path, jpeg);
        TPicture picture;
        picture.LoadFromFile(path, TLoadOptions{c.Box, c.Box});
        ASSERT_NE(dynamic_cast<TJPEGBitmap*>(picture.Graphic()), nullptr);
        ASSERT_EQ(picture.Width(), c.X);
        ASSERT_EQ(picture.Height(), c.Y);

        TBitmap expected;
        Fill(expected, DecodePlain(jpeg, c.Denominator));
        if (expected.Width() != c.X || expected.Height() != c.Y) Resize(expected, c.X, c.Y);
        EXPECT_EQ(RgbOf(*picture.Bitmap()).Rgb, RgbOf(expected).Rgb);
    }
}

TEST(SizedLoad, TheBoxFitsThePictureAsItShowsUpright) {
    const TOrientationOn orientation;
    TTempDir dir;
    // Stored 64 x 48 under orientation 6: upright 48 x 64, so 12 x 16 in a 16 box,
    // exactly the quarter-size decode turned.
    const TRgbImage stored = TexturedImage(64, 48);
    const std::vector<uint8_t> jpeg = WithSegment(EncodeJpeg(stored), 0xE1, TExifOrientation::Block(6));
    WriteFile(dir.Path("phone.jpg"), jpeg);
    TPicture picture;
    picture.LoadFromFile(dir.Path("phone.jpg"), TLoadOptions{16, 16});
    ASSERT_EQ(picture.Width(), 12);
    ASSERT_EQ(picture.Height(), 16);
    TPicture full;
    full.LoadFromFile(dir.Path("phone.jpg"));
    TBitmap reduced;
    reduced.Assign(full.Bitmap());
    Resize(reduced, 12, 16);
    EXPECT_LT(MeanAbsoluteError(RgbOf(*picture.Bitmap()), RgbOf(reduced)), 4.0);
}

TEST(SizedLoad, OtherFormatsAreTheFullDecodeResized) {
    TTempDir dir;
    TBitmap source;
    Fill(source, TexturedImage(50, 30));
    source.SaveToFile(dir.Path("p.bmp"));
    TPicture picture;
    picture.LoadFromFile(dir.Path("p.bmp"), TLoadOptions{20, 20});
    ASSERT_EQ(picture.Width(), 20);
    ASSERT_EQ(picture.Height(), 12);
    Resize(source, 20, 12);
    EXPECT_EQ(RgbOf(*picture.Bitmap()).Rgb, RgbOf(source).Rgb);

    TPicture whole;
    whole.LoadFromFile(dir.Path("p.bmp"), TLoadOptions{});
    EXPECT_EQ(whole.Width(), 50);
}
