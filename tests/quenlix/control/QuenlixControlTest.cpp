// The control's properties, layout and painting, checked on a parent surface.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

// Scene::At clears the top byte of what it reads, so its result can be compared with these
// directly.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;     // as 0x00RRGGBB
// Keyed-out pixels are expected to show this in the transparency test, not the white its parent is
// given.
constexpr uint32_t kBtnFace = 0xC0C0C0;

// A white parent with one control at (0, 0).
struct Scene {
    // Declared before the control so that it is destroyed after it, members being destroyed in
    // reverse order.
    TWinControl parent{nullptr};
    TQuenlix control{nullptr};

    // The parent is larger than any control tested here, so a test can also read points just
    // outside the control.
    Scene(int32_t width, int32_t height) {
        parent.SetBounds(0, 0, 300, 300);
        parent.SetColor(clWhite);
        control.SetBounds(0, 0, width, height);
        control.SetParent(&parent);
    }
    // At reads the parent's surface, so call this after the last setting and before the first At.
    void Paint() { parent.Repaint(); }
    uint32_t At(int32_t x, int32_t y) { return parent.Surface()->GetRGB(x, y) & 0xFFFFFF; }
};

// The bitmap is gone when this returns, so the tests that paint afterwards depend on SetGraphic
// not keeping a pointer to it.
void SetSolidPicture(TQuenlix& control, int32_t width, int32_t height, TColor color) {
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect({0, 0, width, height});
    control.Picture()->SetGraphic(&bitmap);
}

// The setter table in the next test passes several of these defaults as the values that must
// change nothing; a changed default has to be changed there too.
TEST(QuenlixControl, DefaultsOfANewControl) {
    TQuenlix q(nullptr);
    EXPECT_EQ(q.Width(), 105);
    EXPECT_EQ(q.Height(), 105);
    EXPECT_FALSE(q.AutoSize());
    EXPECT_FALSE(q.Border());
    EXPECT_FALSE(q.Center());
    EXPECT_FALSE(q.ForceOpaque());
    EXPECT_FALSE(q.OverSize());
    EXPECT_FALSE(q.Transparent());
    EXPECT_FALSE(q.BlockSmoothing());
    EXPECT_FALSE(q.ShowProgress());
    EXPECT_FALSE(q.ForceGray());
    EXPECT_TRUE(q.Optimize());
    EXPECT_EQ(q.ScaleStyle(), ssNormal);
    EXPECT_EQ(q.ScaleRatio(), 100);
    EXPECT_EQ(q.Quality(), 80);
    EXPECT_EQ(q.Smoothing(), 0);
    EXPECT_EQ(q.Picture()->Graphic(), nullptr);
    EXPECT_EQ(q.Align(), alNone);
    EXPECT_TRUE(q.Visible());
    EXPECT_TRUE(q.Enabled());
    EXPECT_TRUE(q.ControlStyle() & csReplicatable);
    EXPECT_FALSE(q.ControlStyle() & csOpaque);
}

// PictureChanged always ends in Invalidate, which marks the parent.
TEST(QuenlixControl, LayoutSettersRunPictureChangedOnlyWhenTheValueDiffers) {
    struct Case {
        const char* name;
        // Null for a setter that has no quiet value; the loop then skips that half of the check.
        std::function<void(TQuenlix&)> sameValue;
        std::function<void(TQuenlix&)> newValue;
    };
    const std::vector<Case> cases = {
        {"Border", [](TQuenlix& q) { q.SetBorder(false); }, [](TQuenlix& q) { q.SetBorder(true); }},
        {"Center", [](TQuenlix& q) { q.SetCenter(false); }, [](TQuenlix& q) { q.SetCenter(true); }},
        {"ForceOpaque", [](TQuenlix& q) { q.SetForceOpaque(false); }, [](TQuenlix& q) { q.SetForceOpaque(true); }},
        {"OverSize", [](TQuenlix& q) { q.SetOverSize(false); }, [](TQuenlix& q) { q.SetOverSize(true); }},
        {"ScaleStyle", [](TQuenlix& q) { q.SetScaleStyle(ssNormal); }, [](TQuenlix& q) { q.SetScaleStyle(ssScale); }},
        {"Transparent", [](TQuenlix& q) { q.SetTransparent(false); }, [](TQuenlix& q) { q.SetTransparent(true); }},
        // AutoSize runs it on every assignment, the same value included.
        {"AutoSize", nullptr, [](TQuenlix& q) { q.SetAutoSize(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(50, 50);
        // Setting up the scene may leave an area to repaint. Painting first means that whatever is
        // in the region afterwards came from the setter.
        s.parent.ProcessPaints();
        if (c.sameValue) {
            c.sameValue(s.control);
            EXPECT_TRUE(s.parent.InvalidRegion().IsEmpty());
        }
        c.newValue(s.control);
        // Exactly the control's rectangle is marked, not the whole 300 x 300 parent.
        EXPECT_EQ(s.parent.InvalidRegion(), (TRect{0, 0, 50, 50}));
    }
    // The JPEG options are stored only.
    Scene s(50, 50);
    s.parent.ProcessPaints();
    // All three values differ from the defaults (100, false and 80), so a setter that repainted on
    // a change would be caught here.
    s.control.SetScaleRatio(50);
    s.control.SetShowProgress(true);
    s.control.SetQuality(10);
    EXPECT_TRUE(s.parent.InvalidRegion().IsEmpty());
}

TEST(QuenlixControl, AutoSizeFitsThePictureAndItsBorder) {
    TQuenlix q(nullptr);
    q.SetAutoSize(true);
    q.SetBorder(true);
    EXPECT_EQ(q.Width(), 105);  // an empty picture keeps the size
    // The frame takes one pixel on each side: 240 + 2 = 242 and 180 + 2 = 182.
    SetSolidPicture(q, 240, 180, clRed);
    EXPECT_EQ(q.Width(), 242);
    EXPECT_EQ(q.Height(), 182);
}

TEST(QuenlixControl, OpaqueForForceOpaqueOrABitmapWithAutoSize) {
    TQuenlix q(nullptr);
    SetSolidPicture(q, 4, 4, clRed);
    EXPECT_FALSE(q.ControlStyle() & csOpaque);
    q.SetAutoSize(true);
    EXPECT_TRUE(q.ControlStyle() & csOpaque);
    q.SetAutoSize(false);
    EXPECT_FALSE(q.ControlStyle() & csOpaque);
    // AutoSize is off again by now, so the flag can only come from ForceOpaque.
    q.SetForceOpaque(true);
    EXPECT_TRUE(q.ControlStyle() & csOpaque);
}

// A red picture painted after the settings: the colours at the listed places.
struct TPaintCase {
    // Also used as the test's name suffix, so it may hold only letters and digits, and no two
    // cases may share one.
    const char* Name;
    int32_t Width, Height;  // the control's
    // Applied while the picture is still empty, so the layout has to follow when the picture
    // arrives later.
    std::function<void(TQuenlix&)> Settings;
    int32_t PictureWidth, PictureHeight;
    struct TPixel {
        // Read on the parent's surface. The control sits at (0, 0), so these are its own
        // coordinates too, and they may lie outside it.
        int32_t X, Y;
        uint32_t Colour;
    };
    std::vector<TPixel> Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TPaintCase; without it a failure would print the struct's raw bytes.
void PrintTo(const TPaintCase& Case, std::ostream* Out) { *Out << Case.Name; }

class QuenlixPaint : public testing::TestWithParam<TPaintCase> {};

TEST_P(QuenlixPaint, ShowsTheRedPictureWhereTheSettingsPutIt) {
    const TPaintCase& c = GetParam();
    Scene s(c.Width, c.Height);
    c.Settings(s.control);
    SetSolidPicture(s.control, c.PictureWidth, c.PictureHeight, clRed);
    s.Paint();
    for (const auto& p : c.Expected) EXPECT_EQ(s.At(p.X, p.Y), p.Colour) << "at " << p.X << ", " << p.Y;
}

// Most cases name the last red pixel and the first one beyond it, so a drawing one pixel too large
// or too small fails. StretchX, for example, is red at (49, 4) but white at (0, 5): the width is
// filled and the height stays 5.
INSTANTIATE_TEST_SUITE_P(
    Control, QuenlixPaint,
    testing::Values(
        // R = (1, 1, 218, 163): 180 x 0.9055555 = 162.99999 truncates to 162;
        // the frame is black around the control.
        TPaintCase{"ScaleFitsA240By180PictureInABordered220By165Control", 220, 165,
                   [](TQuenlix& q) {
                       q.SetBorder(true);
                       // The frame leaves 218 x 163, and 163 / 180 is the smaller ratio, so the
                       // width is 240 x 0.90555 = 217.33, cut to 217. One pixel is spare each way;
                       // half of it is 0, so the picture still starts at (1, 1) and the spare
                       // column and row stay white at the right and bottom.
                       q.SetCenter(true);
                       q.SetScaleStyle(ssScale);
                   },
                   240, 180,
                   {{1, 1, kRed}, {217, 162, kRed}, {218, 100, kWhite}, {100, 163, kWhite},
                    {219, 100, kBlack}, {0, 0, kBlack}, {100, 164, kBlack}}},
        TPaintCase{"ScaleWithOverSizeDrawsA3By3PictureOnePixelShort", 200, 200,
                   [](TQuenlix& q) {
                       q.SetScaleStyle(ssScale);
                       // This permits enlarging; the next case leaves it off and the picture stays
                       // 3 x 3. The last red column and row are 198, so 199 of the 200 pixels are
                       // covered.
                       q.SetOverSize(true);
                   },
                   3, 3, {{198, 198, kRed}, {199, 100, kWhite}, {100, 199, kWhite}}},
        TPaintCase{"ScaleWithoutOverSizeKeepsASmallPictureAtItsSize", 200, 200,
                   [](TQuenlix& q) { q.SetScaleStyle(ssScale); }, 3, 3, {{2, 2, kRed}, {3, 3, kWhite}}},
        // The stretch styles fill their directions: the last red column and row.
        TPaintCase{"StretchXYFillsBothDirections", 50, 40, [](TQuenlix& q) { q.SetScaleStyle(ssStretchXY); }, 5, 5,
                   {{49, 39, kRed}}},
        TPaintCase{"StretchXFillsTheWidth", 50, 40, [](TQuenlix& q) { q.SetScaleStyle(ssStretchX); }, 5, 5,
                   {{49, 4, kRed}, {0, 5, kWhite}}},
        TPaintCase{"StretchYFillsTheHeight", 50, 40, [](TQuenlix& q) { q.SetScaleStyle(ssStretchY); }, 5, 5,
                   {{4, 39, kRed}, {5, 0, kWhite}}},
        TPaintCase{"NormalKeepsThePictureSize", 50, 40, [](TQuenlix& q) { q.SetScaleStyle(ssNormal); }, 5, 5,
                   {{4, 4, kRed}, {5, 0, kWhite}, {0, 5, kWhite}}},
        TPaintCase{"BorderIsDrawnOnATinyControl", 1, 1, [](TQuenlix& q) { q.SetBorder(true); }, 3, 3,
                   {{0, 0, kBlack}, {1, 0, kWhite}}}),
    [](const testing::TestParamInfo<TPaintCase>& info) { return std::string(info.param.Name); });

TEST(QuenlixControl, CentringAWiderPictureGivesANegativeOffset) {
    Scene s(10, 10);
    s.control.SetCenter(true);
    TBitmap bitmap;
    bitmap.SetSize(15, 10);
    // Each column's red value is ten times its index (140 at most, which fits a byte), so a
    // painted colour tells which source column it came from.
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 10; ++y) bitmap.Canvas()->SetPixels(x, y, RGB(static_cast<uint8_t>(x * 10), 0, 0));
    s.control.Picture()->SetGraphic(&bitmap);
    s.Paint();
    // (10 - 15) div 2 = -2: the control's column 0 shows the picture's column 2.
    EXPECT_EQ(s.At(0, 5), 20u << 16);
    // Column 9 shows column 9 + 2 = 11. Rounding the offset down to -3 instead of toward zero
    // would give 120 here and 30 at column 0.
    EXPECT_EQ(s.At(9, 5), 110u << 16);
}

TEST(QuenlixControl, TransparentKeysOnTheScaledBottomLeftPixel) {
    // A 4 x 4 picture shrunk to 2 x 2 keeps source columns 1, 3 and rows 1, 3:
    // the scaled bottom-left pixel is source (1, 3), not the corner (0, 3).
    Scene s(2, 2);
    s.control.SetScaleStyle(ssStretchXY);
    s.control.SetTransparent(true);
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect({0, 0, 4, 4});
    // A decoy: were the key taken from the unscaled corner, it would be blue, nothing in the
    // scaled picture would match, and the lime pixels would be painted.
    bitmap.Canvas()->SetPixels(0, 3, clBlue);
    bitmap.Canvas()->SetPixels(1, 3, clLime);
    // Becomes scaled pixel (1, 0). It has the key's colour, so it must vanish as well, although it
    // is not the pixel the key is read from.
    bitmap.Canvas()->SetPixels(3, 1, clLime);
    s.control.Picture()->SetGraphic(&bitmap);
    s.Paint();
    EXPECT_EQ(s.At(0, 1), kBtnFace);
    EXPECT_EQ(s.At(1, 0), kBtnFace);
    EXPECT_EQ(s.At(0, 0), kRed);
    EXPECT_EQ(s.At(1, 1), kRed);
}

// A 32-bit picture without the alpha mark paints its colours, whatever its
// fourth bytes hold.
TEST(QuenlixControl, ThirtyTwoBitPictureWithoutTheAlphaMarkPaintsOpaque) {
    const uint32_t colours[4] = {0x102030, 0xA0B0C0, 0x00FF00, 0x808080};  // 0xRRGGBB
    // None of these is 255. Taken as alpha, the 0 alone would turn the first pixel into the
    // parent's white.
    const uint8_t fourth[4] = {0, 1, 128, 254};
    Scene s(4, 1);
    s.control.SetScaleStyle(ssNormal);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(4, 1);
    for (int x = 0; x < 4; ++x) {
        // Written as raw bytes, in the order blue, green, red, fourth, so that the fourth byte can
        // be chosen too. The step of 4 relies on the pf32bit format set above.
        uint8_t* p = bitmap.MutableImage()->ScanLine(0) + 4 * x;
        p[0] = static_cast<uint8_t>(colours[x]);
        p[1] = static_cast<uint8_t>(colours[x] >> 8);
        p[2] = static_cast<uint8_t>(colours[x] >> 16);
        p[3] = fourth[x];
    }
    // The test means nothing if the bitmap is marked as having alpha, so it stops here in that
    // case.
    ASSERT_NE(bitmap.AlphaFormat(), afDefined);
    s.control.Picture()->SetGraphic(&bitmap);
    s.Paint();
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, 0), colours[x]) << x;
}

TEST(QuenlixControl, BorderIsDrawnOnAnEmptyPicture) {
    Scene s(10, 8);
    s.control.SetBorder(true);
    s.Paint();
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(s.At(x, 0), kBlack);
        EXPECT_EQ(s.At(x, 7), kBlack);
    }
    // Inside the frame an empty picture paints nothing, and the parent shows through.
    EXPECT_EQ(s.At(5, 4), kWhite);
}

TEST(QuenlixControl, DesignTimeFrameIsDashedWithoutBorder) {
    Scene s(60, 20);
    s.control.SetDesigning(true);
    s.Paint();
    int black = 0;
    // Counts the black pixels of the top row. Some but not all must be black: 0 would mean no
    // frame and 60 a solid one.
    for (int x = 0; x < 60; ++x) black += s.At(x, 0) == kBlack;
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 60);
}

TEST(QuenlixControl, GetCanvasMakesABitmapOrRefusesOtherGraphics) {
    TQuenlix q(nullptr);
    q.SetBounds(0, 0, 30, 20);
    // This call has to come first: a new control has no graphic, and it is GetCanvas that puts in
    // a bitmap of the control's size.
    ASSERT_NE(q.GetCanvas(), nullptr);
    ASSERT_NE(dynamic_cast<TBitmap*>(q.Picture()->Graphic()), nullptr);
    EXPECT_EQ(q.Picture()->Width(), 30);
    EXPECT_EQ(q.Picture()->Height(), 20);
    EXPECT_NE(q.GetPalette(), reinterpret_cast<HPALETTE>(1));

    TIcon icon;
    q.Picture()->SetGraphic(&icon);
    // Caught by hand because the message is checked as well as the type. An exception of another
    // type escapes and fails the test.
    try {
        q.GetCanvas();
        FAIL() << "expected EInvalidOperation";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Can only modify an image if it contains a bitmap");
    }
    // The refusal must leave the icon in place rather than replace it with a blank bitmap.
    EXPECT_NE(dynamic_cast<TIcon*>(q.Picture()->Graphic()), nullptr);
    EXPECT_EQ(q.GetPalette(), nullptr);
}

}  // namespace
