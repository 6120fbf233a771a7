// TPicture::LoadFromFile with a size to fit, for WebP: libwebp scales while it
// decodes (to the smallest of 1/8, 1/4, 1/2 not below the fitted size), then
// the load area-averages to exactly the full picture's fitted size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/control/Resize.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// A lossless WebP of smooth ramps.
void WriteWebP(const std::string& Path, int W, int H) {
    TBitmap source;
    source.SetPixelFormat(pf24bit);
    source.SetSize(W, H);
    // With W = 64 red runs from 0 to 63 * 255 / 64 = 251 and green does the same down the picture,
    // while blue stays at 128. Neighbouring pixels differ by a few levels at most, so the order in
    // which pixels are averaged hardly matters.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            source.MutableImage()->SetRGB(x, y, uint32_t(x * 255 / W) << 16 | uint32_t(y * 255 / H) << 8 | 128);
    TWebPBitmap webp;
    webp.Assign(&source);
    // Lossless keeps compression error out of the comparison, leaving only the two ways of scaling
    // to differ.
    webp.SetCompression(TWebPCompression::Lossless);
    webp.SaveToFile(Path);
}

// Averages the absolute difference over red, green and blue, in levels of 0 to 255. The loops take
// their bounds from A alone, so the caller checks first that both have the same size and are not
// empty.
double MeanLevelError(const TBitmap& A, const TBitmap& B) {
    double sum = 0;
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x) {
            const uint32_t a = A.Image()->GetRGB(x, y), b = B.Image()->GetRGB(x, y);
            for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        }
    return sum / (3.0 * A.Width() * A.Height());
}

}  // namespace

TEST(SizedWebPLoad, ScaledByLibwebpThenAveragedToTheFullPicturesFittedSize) {
    const fs::path dir = fs::temp_directory_path() / ("quenlix-sized-webp-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        int W, H, Box, X, Y;
    };
    // 64 x 48 in 16 is an exact quarter, with nothing left to average. For 67 x 45 an eighth would
    // fall below 16, so a quarter is decoded and then averaged to 16 x 11. In a box of 40 even a
    // half, 32 x 24, is too small, so the decode is unscaled.
    for (const Case& c : {Case{64, 48, 16, 16, 12}, Case{67, 45, 16, 16, 11}, Case{64, 48, 40, 40, 30}}) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " in " + std::to_string(c.Box));
        const std::string path = (dir / "p.webp").string();
        WriteWebP(path, c.W, c.H);
        TPicture sized;
        sized.LoadFromFile(path, TLoadOptions{c.Box, c.Box});
        ASSERT_NE(dynamic_cast<TWebPBitmap*>(sized.Graphic()), nullptr);
        ASSERT_EQ(sized.Width(), c.X);
        ASSERT_EQ(sized.Height(), c.Y);
        TPicture full;
        full.LoadFromFile(path);
        Resize(*full.Bitmap(), c.X, c.Y);
        // Two rounds of averaging round differently from one, so the results are held to a mean of
        // 1.5 levels rather than to equality.
        EXPECT_LT(MeanLevelError(*sized.Bitmap(), *full.Bitmap()), 1.5);
    }
    fs::remove_all(dir);
}

TEST(SizedWebPLoad, TransparentPixelsLendNoColourToTheScaledEdges) {
    const fs::path dir = fs::temp_directory_path() / ("quenlix-sized-webp-alpha-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // An opaque red square inside transparent green.
    auto image = std::make_shared<TBitmapImage>(64, 64, pf32bit);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The square covers 13 to 50 in both directions. Neither edge falls on a multiple of
            // 4, so the quarter-size decode already has pixels that mix red and green.
            const bool inside = x >= 13 && x < 51 && y >= 13 && y < 51;
            uint8_t* p = image->ScanLine(y) + 4 * x;
            p[0] = 0;
            p[1] = inside ? 0 : 255;
            p[2] = inside ? 255 : 0;
            p[3] = inside ? 255 : 0;
        }
    image->SetAlphaFormat(afDefined);
    TWebPBitmap webp;
    webp.SetImage(image);
    webp.SetCompression(TWebPCompression::Lossless);
    const std::string path = (dir / "square.webp").string();
    webp.SaveToFile(path);

    TPicture sized;
    sized.LoadFromFile(path, TLoadOptions{10, 10});
    ASSERT_EQ(sized.Width(), 10);
    const TBitmapImage& pixels = *sized.Bitmap()->Image();
    int edges = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint8_t* p = pixels.ScanLine(y) + 4 * x;
            // A fully transparent pixel shows no colour, so whatever its other bytes hold is not
            // checked.
            if (p[3] == 0) continue;
            edges += p[3] < 255;
            EXPECT_GE(p[2], 250) << x << "," << y;
            EXPECT_LE(p[1], 5) << x << "," << y;
        }
    // Without a partly transparent pixel the colour checks above would have tested only the inside
    // of the square.
    EXPECT_GT(edges, 0);

    // Lossy with alpha, libwebp would scale the colours unweighted: decoded
    // whole, the load is the full picture resized, byte for byte.
    webp.SetCompression(TWebPCompression::Lossy);
    webp.SaveToFile(path);
    TPicture lossy, full;
    lossy.LoadFromFile(path, TLoadOptions{10, 10});
    full.LoadFromFile(path);
    Resize(*full.Bitmap(), 10, 10);
    ASSERT_EQ(lossy.Width(), 10);
    // Each row is 10 pixels of 4 bytes, so 40 bytes take in alpha as well as colour.
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(0, std::memcmp(lossy.Bitmap()->Image()->ScanLine(y), full.Bitmap()->Image()->ScanLine(y), 40)) << y;
    fs::remove_all(dir);
}
