// The control's pixel operations as the demo calls them: lock, passes, write
// back into a 32-bit bitmap, repaint; and histograms drawn on a canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "PixelTestImage.h"
#include "framework/classes/Exceptions.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/BitmapImage.h"
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/FlipPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/InvertPass.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/pixelops/SaturationPass.h"

namespace {

class TCountingQuenlix : public TQuenlix {
public:
    using TQuenlix::TQuenlix;
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        TQuenlix::Paint();
    }
};

// A parent surface with one control on it, showing a 32-bit picture.
struct Scene {
    TWinControl parent{nullptr};
    TCountingQuenlix control{nullptr};

    Scene() {
        parent.SetBounds(0, 0, 120, 120);
        control.SetBounds(0, 0, 100, 100);
        control.SetParent(&parent);
    }
    void SetRandomPicture(int32_t Width, int32_t Height, uint32_t Seed) {
        TBitmap bitmap;
        bitmap.SetSize(Width, Height);
        std::mt19937 random(Seed);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                bitmap.Canvas()->SetPixels(x, y, static_cast<TColor>(random() & 0xFFFFFF));
        control.Picture()->SetGraphic(&bitmap);
        control.Paints = 0;
    }
};

// The picture's pixels as the buffer sees them (filler bytes left out).
std::vector<uint8_t> Snapshot(TQuenlix& Control) {
    Control.LockBits();
    std::vector<uint8_t> pixels;
    for (int32_t r = 0; r < Control.FBitsHeight; ++r) {
        const uint8_t* row = Control.FBits + static_cast<size_t>(r) * Control.FRowBytes;
        pixels.insert(pixels.end(), row, row + 3 * Control.FBitsWidth);
    }
    Control.UnlockBits(nullptr);
    return pixels;
}

// The snapshot with a pass run on it as a buffer of its own.
std::vector<uint8_t> Expected(std::vector<uint8_t> Pixels, int32_t Width, int32_t Height,
                              const std::function<void(const TPixelView&)>& Pass) {
    TTestImage image(Width, Height);
    for (int32_t r = 0; r < Height; ++r)
        std::memcpy(image.View().Row(r), Pixels.data() + static_cast<size_t>(r) * 3 * Width, 3 * static_cast<size_t>(Width));
    Pass(image.View());
    for (int32_t r = 0; r < Height; ++r)
        std::memcpy(Pixels.data() + static_cast<size_t>(r) * 3 * Width, image.View().Row(r), 3 * static_cast<size_t>(Width));
    return Pixels;
}

struct TOperationCase {
    const char* Name;
    std::function<void(TQuenlix&)> Run;
    std::function<void(const TPixelView&)> Pass;
};

// Keeps test listings readable: the case's name instead of its bytes.
void PrintTo(const TOperationCase& Case, std::ostream* Out) { *Out << Case.Name; }

class QuenlixOperations : public testing::TestWithParam<TOperationCase> {};

// Width 37 leaves filler bytes in every buffer row.
TEST_P(QuenlixOperations, WritesThePassIntoThePictureAndRepaintsOnce) {
    const TOperationCase& c = GetParam();
    Scene scene;
    scene.SetRandomPicture(37, 23, 11);
    const auto before = Snapshot(scene.control);
    const auto expected = Expected(before, 37, 23, c.Pass);
    c.Run(scene.control);
    EXPECT_EQ(Snapshot(scene.control), expected);
    EXPECT_EQ(scene.control.Paints, 1);
    EXPECT_EQ(scene.control.FBits, nullptr);  // the buffer was released
}

// Large pictures are worked a strip of rows at a time on all cores, very wide
// ones a row at a time, 24- and 32-bit bitmaps in place, others through the
// whole buffer: every way gives the bytes of the pass on the whole buffer.
TEST_P(QuenlixOperations, EverySizeAndDepthGivesTheBytesOfTheWholeBuffer) {
    const TOperationCase& c = GetParam();
    struct {
        int32_t Width, Height;
        TPixelFormat Format;
    } const pictures[] = {{1000, 601, pfDevice}, {333, 1001, pf24bit}, {40000, 3, pfDevice},
                          {1, 5, pf24bit},       {5, 1, pfDevice},     {61, 40, pf8bit}};
    for (const auto& p : pictures) {
        Scene scene;
        scene.SetRandomPicture(p.Width, p.Height, 7);
        scene.control.Picture()->Bitmap()->SetPixelFormat(p.Format);
        const auto before = Snapshot(scene.control);
        c.Run(scene.control);
        EXPECT_EQ(Snapshot(scene.control), Expected(before, p.Width, p.Height, c.Pass))
            << p.Width << " x " << p.Height << ", format " << p.Format;
        EXPECT_EQ(scene.control.FBits, nullptr);
        EXPECT_EQ(scene.control.FBitsWidth, p.Width);
        EXPECT_EQ(scene.control.FBitsSize, ((3 * p.Width + 3) & ~3) * p.Height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Control, QuenlixOperations,
    testing::Values(
        TOperationCase{"Brightness", [](TQuenlix& q) { q.Brightness(37); },
                       [](const TPixelView& v) { TBrightnessPass::ApplyReference(v, 37); }},
        TOperationCase{"Saturation", [](TQuenlix& q) { q.Saturation(-57); },
                       [](const TPixelView& v) { TSaturationPass::ApplyReference(v, -57); }},
        TOperationCase{"ContrastOnly", [](TQuenlix& q) { q.AdjustImage(0, 60, 0); },
                       [](const TPixelView& v) { TContrastPass::ApplyReference(v, 60); }},
        TOperationCase{"AllThree", [](TQuenlix& q) { q.AdjustImage(20, -30, 40); },
                       [](const TPixelView& v) {
                           TSaturationPass::ApplyReference(v, 20);
                           TContrastPass::ApplyReference(v, -30);
                           TBrightnessPass::ApplyReference(v, 40);
                       }},
        TOperationCase{"NothingToAdjust", [](TQuenlix& q) { q.AdjustImage(0, 0, 0); }, [](const TPixelView&) {}},
        TOperationCase{"ToGray", [](TQuenlix& q) { q.ToGray(); }, [](const TPixelView& v) { TGrayPass::ApplyReference(v); }},
        TOperationCase{"Invert", [](TQuenlix& q) { q.Invert(); }, [](const TPixelView& v) { TInvertPass::Apply(v); }},
        TOperationCase{"FlipVertical", [](TQuenlix& q) { q.FlipVertical(); },
                       [](const TPixelView& v) { TFlipPass::Vertical(v); }},
        TOperationCase{"FlipHorizontal", [](TQuenlix& q) { q.FlipHorizontal(); },
                       [](const TPixelView& v) { TFlipPass::Horizontal(v); }}),
    [](const testing::TestParamInfo<TOperationCase>& info) { return std::string(info.param.Name); });

TEST(QuenlixAdjust, ZeroBrightnessOrSaturationDoesNothingAtAll) {
    Scene scene;
    scene.SetRandomPicture(8, 8, 3);
    const auto before = Snapshot(scene.control);
    scene.control.Brightness(0);
    scene.control.Saturation(0);
    EXPECT_EQ(scene.control.Paints, 0);
    EXPECT_EQ(Snapshot(scene.control), before);
}

// The demo keeps copies with the earlier passes applied and runs only the
// later ones on them: that must give the same pixels as all three at once.
TEST(QuenlixAdjust, CombinedAdjustmentSplitsIntoItsPasses) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int32_t> value(-100, 100);
    for (int round = 0; round < 12; ++round) {
        const int32_t s = value(random), c = value(random), b = value(random);
        Scene all, satFirst, brightLast;
        all.SetRandomPicture(64, 31, 100 + round);
        satFirst.SetRandomPicture(64, 31, 100 + round);
        brightLast.SetRandomPicture(64, 31, 100 + round);
        all.control.AdjustImage(s, c, b);
        satFirst.control.Saturation(s);
        satFirst.control.AdjustImage(0, c, b);
        brightLast.control.AdjustImage(s, c, 0);
        brightLast.control.Brightness(b);
        const auto expected = Snapshot(all.control);
        EXPECT_EQ(Snapshot(satFirst.control), expected) << s << " " << c << " " << b;
        EXPECT_EQ(Snapshot(brightLast.control), expected) << s << " " << c << " " << b;
    }
}

TEST(QuenlixOperations, PictureWithoutPixelsStaysEmpty) {
    Scene scene;
    scene.control.Brightness(10);
    scene.control.Saturation(10);
    scene.control.AdjustImage(10, 10, 10);
    scene.control.ToGray();
    scene.control.Invert();
    scene.control.FlipVertical();
    scene.control.FlipHorizontal();
    EXPECT_EQ(scene.control.Picture()->Width(), 0);
    EXPECT_EQ(scene.control.Picture()->Height(), 0);
    EXPECT_EQ(scene.control.FBits, nullptr);
}

TEST(QuenlixOperations, EffectsKeepAnAutoSizedControlsSize) {
    Scene scene;
    scene.SetRandomPicture(30, 20, 5);
    scene.control.SetAutoSize(true);
    scene.control.SetBounds(0, 0, 50, 60);  // PictureChanged would size it to 30 x 20 again
    scene.control.FlipHorizontal();
    scene.control.Invert();
    scene.control.AdjustImage(5, 5, 5);
    EXPECT_EQ(scene.control.Width(), 50);
    EXPECT_EQ(scene.control.Height(), 60);
}

// ------------------------------------------------------------------ histograms

constexpr uint32_t kBtnFace = 0xC0C0C0;
constexpr uint32_t kLime = 0x00FF00;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

struct HistogramScene : Scene {
    TBitmap target;
    HistogramScene() {
        target.SetSize(300, 60);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect({0, 0, 300, 60});
    }
    void SetSolidPicture(int32_t Width, int32_t Height, TColor Colour) {
        TBitmap bitmap;
        bitmap.SetSize(Width, Height);
        bitmap.Canvas()->Brush()->SetColor(Colour);
        bitmap.Canvas()->FillRect({0, 0, Width, Height});
        control.Picture()->SetGraphic(&bitmap);
        control.Paints = 0;
    }
    uint32_t At(int32_t X, int32_t Y) {
        const TColor c = target.Canvas()->Pixels(X, Y);
        return static_cast<uint32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));  // as 0xRRGGBB
    }
};

TEST(QuenlixHistogram, CumulativeCurveOfOneRedPixel) {
    HistogramScene scene;
    scene.SetSolidPicture(1, 1, clRed);
    const auto before = Snapshot(scene.control);
    // Box 256 wide: level i in column 2 + i; base row 3 + 39 = 42.
    scene.control.DrawHistogram(1, true, scene.target.Canvas(), 2, 3, 256, 40);
    EXPECT_EQ(scene.At(2 + 40, 20), kBtnFace);   // below level 76 the curve lies on the base line
    EXPECT_EQ(scene.At(2 + 150, 20), kLime);     // from level 76 on it fills the box up to its top row
    EXPECT_EQ(scene.At(2 + 150, 4), kLime);
    EXPECT_EQ(scene.At(2 + 40, 42), kBlack);     // the base line, outlined with the pen
    EXPECT_EQ(scene.At(2 + 40, 43), kWhite);     // nothing below the box
    EXPECT_EQ(scene.At(1, 20), kWhite);
    EXPECT_EQ(scene.control.Paints, 0);
    EXPECT_EQ(scene.control.FBits, nullptr);
    EXPECT_EQ(Snapshot(scene.control), before);
}

TEST(QuenlixHistogram, PlainFormOfOneLevelDrawsOneLine) {
    HistogramScene scene;
    scene.SetSolidPicture(7, 5, RGB(100, 100, 100));  // luma 100
    scene.control.DrawHistogram(1, false, scene.target.Canvas(), 0, 0, 256, 40);
    for (int y = 1; y <= 39; ++y) EXPECT_EQ(scene.At(100, y), kBlack) << y;
    EXPECT_EQ(scene.At(99, 20), kBtnFace);
    EXPECT_EQ(scene.At(101, 20), kBtnFace);
    EXPECT_EQ(scene.At(150, 37), kBtnFace);  // an empty level draws nothing
    EXPECT_EQ(scene.At(150, 38), kBlack);    // the rectangle's bottom edge, a row above the base
    EXPECT_EQ(scene.At(150, 39), kWhite);
}

TEST(QuenlixHistogram, BoxOfWidthOnePutsEveryLevelInOneColumn) {
    HistogramScene scene;
    scene.SetSolidPicture(3, 3, RGB(0, 0, 255));  // saturation 255
    scene.control.DrawHistogram(2, false, scene.target.Canvas(), 5, 0, 1, 30);
    for (int y = 1; y <= 29; ++y) EXPECT_EQ(scene.At(5, y), kBlack) << y;
    EXPECT_EQ(scene.At(6, 15), kWhite);
    EXPECT_EQ(scene.At(4, 15), kWhite);
}

TEST(QuenlixHistogram, NothingToScaleByDrawsTheBoxAndTheBaseLine) {
    struct {
        const char* Name;
        int32_t Mode;
        bool Cumulative, HasPicture;
    } const cases[] = {{"no pixels, cumulative", 1, true, false},
                       {"no pixels, plain", 2, false, false},
                       {"other mode, cumulative", 3, true, true},
                       {"other mode, plain", 0, false, true}};
    for (const auto& c : cases) {
        HistogramScene scene;
        if (c.HasPicture) scene.SetSolidPicture(4, 4, clRed);
        scene.control.DrawHistogram(c.Mode, c.Cumulative, scene.target.Canvas(), 0, 0, 100, 30);
        EXPECT_EQ(scene.At(50, 15), kBtnFace) << c.Name;
        EXPECT_EQ(scene.At(50, 27), kBtnFace) << c.Name;
        EXPECT_EQ(scene.At(50, 29), c.Cumulative ? kBlack : kWhite) << c.Name;  // the flat polygon
        EXPECT_EQ(scene.control.FBits, nullptr) << c.Name;
    }
}

// A large 32-bit picture is counted a strip at a time on all cores; an 8-bit
// one through the whole buffer. The same colours give the same drawing.
TEST(QuenlixHistogram, StripsCountEveryPixelOnce) {
    std::mt19937 random(5);
    const int32_t steps[] = {0, 51, 102, 153, 204, 255};  // colours of the 8-bit default palette
    TBitmap picture;
    picture.SetSize(1000, 601);
    for (int y = 0; y < 601; ++y)
        for (int x = 0; x < 1000; ++x)
            picture.Canvas()->SetPixels(x, y, RGB(steps[random() % 6], steps[random() % 6], steps[random() % 6]));
    for (const int32_t mode : {1, 2}) {
        for (const bool cumulative : {true, false}) {
            HistogramScene strips, whole;
            strips.control.Picture()->SetGraphic(&picture);
            whole.control.Picture()->SetGraphic(&picture);
            whole.control.Picture()->Bitmap()->SetPixelFormat(pf8bit);
            strips.control.DrawHistogram(mode, cumulative, strips.target.Canvas(), 3, 2, 260, 50);
            whole.control.DrawHistogram(mode, cumulative, whole.target.Canvas(), 3, 2, 260, 50);
            int differences = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 300; ++x) differences += strips.At(x, y) != whole.At(x, y);
            EXPECT_EQ(differences, 0) << "mode " << mode << (cumulative ? ", cumulative" : ", plain");
        }
    }
}

// A canvas that fails on its first drawing call.
class TFailingCanvas : public TCanvas {
public:
    TBitmapImage* Target() override { throw EInvalidOperation("Canvas does not allow drawing"); }
};

TEST(QuenlixHistogram, AFailingCanvasStillReleasesTheBuffer) {
    HistogramScene scene;
    scene.SetSolidPicture(4, 4, clRed);
    TFailingCanvas canvas;
    EXPECT_THROW(scene.control.DrawHistogram(1, true, &canvas, 0, 0, 50, 20), EInvalidOperation);
    EXPECT_EQ(scene.control.FBits, nullptr);
    scene.control.Invert();  // the buffer can be locked again
}

}  // namespace
