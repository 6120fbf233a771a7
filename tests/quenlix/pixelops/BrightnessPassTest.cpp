/*
 * Runs a fast brightness pass and its plain formula on the same 24-bit pixels and compares the
 * bytes. A TBrightnessPass is built for one value and then applied to views, while the static
 * ApplyReference takes the value with each call. Chosen colours pin exact levels; random rows of
 * many widths and then the full colour range hold the scalar and the chosen path against the
 * formula.
 */
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "PixelTestImage.h"
#include "quenlix/pixelops/BrightnessPass.h"

using namespace quenlix;

namespace {

using TBrightnessCase = TPixelCase;

TRgb Brighten(TRgb In, int32_t Value) {
    return OnOnePixel(In, [Value](const TPixelView& v) { TBrightnessPass(Value).Apply(v); });
}

TRgb BrightenReference(TRgb In, int32_t Value) {
    return OnOnePixel(In, [Value](const TPixelView& v) { TBrightnessPass::ApplyReference(v, Value); });
}

class BrightnessCases : public testing::TestWithParam<TBrightnessCase> {};

// The expected levels are written out, not taken from the formula, so an error shared by both ways
// still shows.
TEST_P(BrightnessCases, FastAndPlainFormulaGiveTheLevels) {
    const TBrightnessCase& c = GetParam();
    EXPECT_EQ(Brighten(c.In, c.Value), c.Out);
    EXPECT_EQ(BrightenReference(c.In, c.Value), c.Out);
}

// Grays move by 1.275 levels per unit: 100 + 2 * 1.275 = 102.55 gives 103. LargeUp shows that 300
// is not cut to 100 first, as 100 lifts black only to 128. Name becomes part of the test name, so
// a new row needs a unique one without spaces or signs.
INSTANTIATE_TEST_SUITE_P(
    Levels, BrightnessCases,
    testing::Values(
        // 0 + 127.5 is a tie and goes to the even 128.
        TBrightnessCase{"BlackUp100", 100, {0, 0, 0}, {128, 128, 128}},
        TBrightnessCase{"WhiteDown100", -100, {255, 255, 255}, {128, 128, 128}},
        TBrightnessCase{"GrayUp2", 2, {100, 100, 100}, {103, 103, 103}},
        TBrightnessCase{"GrayDown2", -2, {100, 100, 100}, {97, 97, 97}},
        TBrightnessCase{"DarkUp1", 1, {30, 20, 10}, {31, 21, 11}},
        TBrightnessCase{"RedUp1", 1, {255, 0, 0}, {255, 0, 2}},
        TBrightnessCase{"RedUp50", 50, {255, 0, 0}, {255, 63, 65}},
        TBrightnessCase{"BlueUp50", 50, {0, 0, 255}, {63, 64, 255}},
        // Ties of the back conversion: rounding halves away from zero would give (1, 2, 6).
        TBrightnessCase{"TiesToEven", 1, {0, 0, 5}, {2, 1, 6}},
        // Near-ties that double precision rounds the other way: it would give (1, 1, 246).
        TBrightnessCase{"ExtendedNotDouble", 1, {0, 0, 246}, {0, 1, 246}},
        // Values far outside -100..100 clamp without overflow.
        TBrightnessCase{"HugeUp", INT32_MAX, {0, 0, 0}, {255, 255, 255}},
        TBrightnessCase{"HugeDown", INT32_MIN, {255, 255, 255}, {0, 0, 0}},
        TBrightnessCase{"LargeUp", 300, {10, 200, 30}, {255, 255, 255}}),
    [](const testing::TestParamInfo<TBrightnessCase>& info) { return std::string(info.param.Name); });

TEST(BrightnessPass, ZeroAndEmptyBuffersChangeNothing) {
    TTestImage image(3, 2);
    image.Fill({1, 2, 3});
    const auto before = image.Bytes();
    TBrightnessPass(0).Apply(image.View());
    TBrightnessPass::ApplyReference(image.View(), 0);
    EXPECT_EQ(image.Bytes(), before);

    // Both views carry a null data pointer, this one with a height of 4; the calls only have to
    // return without touching pixel memory.
    TTestImage empty(0, 4);
    TBrightnessPass(50).Apply(empty.View());
    TTestImage flat(4, 0);
    TBrightnessPass(50).Apply(flat.View());
}

TEST(BrightnessPass, FillerBytesAreNotTouched) {
    TTestImage image(1, 3, 0x5A);  // one pixel and one filler byte per row
    image.Fill({40, 50, 60});
    TBrightnessPass(20).Apply(image.View());
    for (int r = 0; r < 3; ++r) EXPECT_EQ(image.Bytes()[static_cast<size_t>(r) * 4 + 3], 0x5A);
}

// Both paths give the plain formula's bytes on rows of every width and leave
// the filler as it was.
TEST(BrightnessPass, EveryRowWidthGivesThePlainFormulasBytes) {
    for (int32_t value : {37, 100}) {
        const TBrightnessPass pass(value);
        // The scalar rows are called directly because Apply may choose another path; the text
        // returned names the first failing path, width and row size.
        EXPECT_EQ(CompareEveryRowWidth(7, [value](const TPixelView& v) { TBrightnessPass::ApplyReference(v, value); },
                                       {{"chosen", [&pass](const TPixelView& v) { pass.Apply(v); }},
                                        {"scalar", [&pass](const TPixelView& v) { pass.ApplyRowsScalar(v, 0, v.Height); }}}),
                  "")
            << "value " << value;
    }
}

// The chosen path (vector where the processor has AVX2) and the scalar one.
class BrightnessAllColours : public testing::TestWithParam<std::tuple<bool, int32_t>> {};

TEST_P(BrightnessAllColours, FastPathGivesThePlainFormulasBytes) {
    const bool scalar = std::get<0>(GetParam());
    const int32_t value = std::get<1>(GetParam());
    // One pass object serves blocks that run on several threads at once, so applying it must not
    // change its state.
    const TBrightnessPass pass(value);
    const TColourMismatch m = CompareAllColours(
        [&](const TPixelView& v) { scalar ? pass.ApplyRowsScalar(v, 0, v.Height) : pass.ApplyRows(v, 0, v.Height); },
        [&](const TPixelView& v) { TBrightnessPass::ApplyReference(v, value); });
    // First is the lowest differing colour by red, green, then blue, whichever thread finds it.
    EXPECT_EQ(m.Count, 0) << "first at " << m.First;
}

INSTANTIATE_TEST_SUITE_P(Values, BrightnessAllColours,
                         testing::Combine(testing::Bool(), testing::Values(-100, -57, -1, 1, 2, 37, 100, -250, 250)),
                         [](const testing::TestParamInfo<std::tuple<bool, int32_t>>& info) {
                             // Test names cannot hold a minus sign, so -57 is spelled Minus57.
                             return PathAndValueName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace
