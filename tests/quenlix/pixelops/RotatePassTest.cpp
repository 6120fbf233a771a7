// Quarter turns: the tiled pass against a pixel-by-pixel reference, and the
// control's turns as the demo and the tool run them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "QuenlixScene.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/pixelops/RotatePass.h"

using namespace quenlix;

namespace {

TBitmapImage RandomImage(int32_t Width, int32_t Height, TPixelFormat Format, uint32_t Seed) {
    TBitmapImage image(Width, Height, Format);
    std::mt19937 random(Seed);
    for (size_t i = 0; i < image.SizeInBytes(); ++i) image.Bits()[i] = static_cast<uint8_t>(random());
    return image;
}

bool SameBytes(const TBitmapImage& A, const TBitmapImage& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() && A.Format() == B.Format() &&
           A.SizeInBytes() == B.SizeInBytes() && std::memcmp(A.Bits(), B.Bits(), A.SizeInBytes()) == 0;
}

// Odd sizes, single rows and columns, and sizes across several tiles (32
// columns by 128 rows) with partial tiles at the edges; large enough ones run
// on all cores.
TEST(RotatePass, TiledTurnGivesTheReferenceBytes) {
    struct {
        int32_t Width, Height;
    } const sizes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 5}, {33, 65}, {97, 31}, {64, 64}, {1001, 603}};
    for (const TPixelFormat format : {pf16bit, pf24bit, pf32bit}) {
        for (const auto& size : sizes) {
            const TBitmapImage image = RandomImage(size.Width, size.Height, format, 5);
            for (const TRotation turn : {TRotation::Clockwise, TRotation::CounterClockwise}) {
                const auto fast = TRotatePass::Turned(image, turn);
                const auto plain = TRotatePass::TurnedReference(image, turn);
                EXPECT_TRUE(SameBytes(*fast, *plain))
                    << size.Width << " x " << size.Height << ", format " << format
                    << (turn == TRotation::Clockwise ? ", clockwise" : ", counter-clockwise");
            }
        }
    }
}

// A large turn may get the memory of a picture freed just before (kept for
// reuse, full of its old bytes): every target byte, filler included, is still
// written. 24-bit rows of an odd width have filler; 32-bit ones a fourth byte,
// and targets of whole 16-byte rows take streaming stores.
TEST(RotatePass, LargeTurnIntoReusedMemoryGivesTheReferenceBytes) {
    for (const TPixelFormat format : {pf24bit, pf32bit}) {
        for (const int32_t height : {1003, 1004}) {
            const TBitmapImage image = RandomImage(1999, height, format, 9);
            for (const TRotation turn : {TRotation::Clockwise, TRotation::CounterClockwise}) {
                {
                    TBitmapImage old(image.Height(), image.Width(), format);
                    std::memset(old.Bits(), 0xA5, old.SizeInBytes());
                }
                const auto fast = TRotatePass::Turned(image, turn);
                const auto plain = TRotatePass::TurnedReference(image, turn);
                EXPECT_TRUE(SameBytes(*fast, *plain)) << format << " " << height;
            }
        }
    }
}

// A picture with alpha turns with its alpha, in both paths alike.
TEST(RotatePass, TurnsAlphaWithItsColour) {
    for (const int32_t side : {3, 33, 97}) {
        TBitmapImage image = RandomImage(side, side + 4, pf32bit, 11);
        image.SetAlphaFormat(afDefined);
        for (const TRotation turn : {TRotation::Clockwise, TRotation::CounterClockwise}) {
            const auto fast = TRotatePass::Turned(image, turn);
            const auto plain = TRotatePass::TurnedReference(image, turn);
            EXPECT_TRUE(SameBytes(*fast, *plain)) << side;
            EXPECT_TRUE(fast->HasAlpha());
            // Clockwise, target (0, 0) is the source's bottom-left pixel.
            const int32_t sy = turn == TRotation::Clockwise ? image.Height() - 1 : 0;
            const int32_t sx = turn == TRotation::Clockwise ? 0 : image.Width() - 1;
            EXPECT_EQ(std::memcmp(fast->ScanLine(0), image.ScanLine(sy) + 4 * sx, 4), 0) << side;
        }
    }
}

// The reference itself, on a picture small enough to check by eye:
//   a b c        clockwise:  d a    counter-clockwise:  c f
//   d e f                    e b                        b e
//                            f c                        a d
TEST(RotatePass, ReferenceTurnsThePictureAsSeen) {
    TBitmapImage image(3, 2, pf24bit);
    const uint32_t a = 0x0A, b = 0x0B, c = 0x0C, d = 0x0D, e = 0x0E, f = 0x0F;
    const uint32_t rows[2][3] = {{a, b, c}, {d, e, f}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) image.SetRGB(x, y, rows[y][x]);
    const uint32_t clockwise[3][2] = {{d, a}, {e, b}, {f, c}};
    const uint32_t counter[3][2] = {{c, f}, {b, e}, {a, d}};
    const auto cw = TRotatePass::TurnedReference(image, TRotation::Clockwise);
    const auto ccw = TRotatePass::TurnedReference(image, TRotation::CounterClockwise);
    ASSERT_EQ(cw->Width(), 2);
    ASSERT_EQ(cw->Height(), 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 2; ++x) {
            EXPECT_EQ(cw->GetRGB(x, y), clockwise[y][x]) << x << ", " << y;
            EXPECT_EQ(ccw->GetRGB(x, y), counter[y][x]) << x << ", " << y;
        }
    }
}

// 32-bit pixels come out with X = 0 and the new rows' filler bytes are 0, so
// a turned picture is saved the same however its memory started.
TEST(RotatePass, ClearsTheFourthByteAndTheFiller) {
    const TBitmapImage wide = RandomImage(5, 3, pf32bit, 9);
    const auto turned = TRotatePass::Turned(wide, TRotation::Clockwise);
    for (int32_t y = 0; y < turned->Height(); ++y)
        for (int32_t x = 0; x < turned->Width(); ++x) EXPECT_EQ(turned->ScanLine(y)[4 * x + 3], 0);
    const TBitmapImage narrow = RandomImage(6, 5, pf24bit, 9);  // turned rows of 5 pixels: 15 bytes and one filler
    const auto turned24 = TRotatePass::Turned(narrow, TRotation::CounterClockwise);
    for (int32_t y = 0; y < turned24->Height(); ++y) EXPECT_EQ(turned24->ScanLine(y)[15], 0);
}

// ------------------------------------------------------------------ the control

// Shows a copy of an image and hands back what the control's picture holds.
struct RotateScene : TQuenlixScene {
    void SetPicture(const TBitmapImage& Image) {
        TBitmap bitmap;
        bitmap.SetImage(std::shared_ptr<TBitmapImage>(Image.Clone()));
        Show(bitmap);
    }
    const TBitmapImage& Image() { return *control.Picture()->Bitmap()->Image(); }
};

TEST(QuenlixRotate, TurnsThePictureAndLaysTheControlOutAnew) {
    for (const TPixelFormat format : {pfDevice, pf24bit, pf16bit}) {
        RotateScene scene;
        const TBitmapImage image = RandomImage(37, 23, format, 3);
        scene.SetPicture(image);
        scene.control.SetAutoSize(true);
        ASSERT_EQ(scene.control.Width(), 37);

        scene.control.RotateClockwise();
        EXPECT_TRUE(SameBytes(scene.Image(), *TRotatePass::TurnedReference(image, TRotation::Clockwise))) << format;
        EXPECT_EQ(scene.control.Picture()->Bitmap()->PixelFormat(), format);
        EXPECT_EQ(scene.control.Width(), 23);  // AutoSize followed the new size: PictureChanged ran
        EXPECT_EQ(scene.control.Height(), 37);
        EXPECT_GE(scene.control.Paints, 1);
        EXPECT_EQ(scene.control.FBits, nullptr);

        scene.control.RotateCounterClockwise();
        EXPECT_TRUE(SameBytes(scene.Image(), *TRotatePass::TurnedReference(
                                                 *TRotatePass::TurnedReference(image, TRotation::Clockwise),
                                                 TRotation::CounterClockwise)))
            << format;
        EXPECT_EQ(scene.control.Width(), 37);
    }
}

// Indexed pictures are turned in the 24-bit form the pixel buffer gives them,
// with the same colours.
TEST(QuenlixRotate, IndexedPictureBecomes24BitWithItsColours) {
    RotateScene scene;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) bitmap.Canvas()->SetPixels(x, y, x == y ? clRed : clBlue);
    scene.control.Picture()->SetGraphic(&bitmap);
    scene.control.RotateCounterClockwise();
    const TBitmapImage& turned = scene.Image();
    ASSERT_EQ(turned.BitsPerPixel(), 24);
    ASSERT_EQ(turned.Width(), 3);
    ASSERT_EQ(turned.Height(), 5);
    // Source (x, y) lands at (y, 4 - x).
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(turned.GetRGB(y, 4 - x), x == y ? 0xFF0000u : 0x0000FFu);
}

TEST(QuenlixRotate, PictureWithoutPixelsStaysEmpty) {
    RotateScene scene;
    scene.control.RotateClockwise();
    scene.control.RotateCounterClockwise();
    EXPECT_EQ(scene.control.Picture()->Width(), 0);
    EXPECT_EQ(scene.control.Picture()->Height(), 0);
}

}  // namespace
