/*
 * Checks the saturation change against worked levels and against its own plain formula. Single
 * colours with hand-set results go through both the optimised pass and the reference, so the
 * reference is itself tested before the later comparisons rely on it. Those comparisons then hold
 * the chosen path and the scalar path to the reference's bytes, over every row width and over all
 * colours. Gray pixels and the filler bytes at the row ends are checked on their own, since
 * neither may change.
 */
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "PixelTestImage.h"
#include "quenlix/pixelops/SaturationPass.h"

using namespace quenlix;

namespace {

using TSaturationCase = TPixelCase;

// Runs one colour through Apply, the entry that picks the path itself, and returns the colour left
// in the pixel.
TRgb Saturate(TRgb In, int32_t Value) {
    return OnOnePixel(In, [Value](const TPixelView& v) { TSaturationPass(Value).Apply(v); });
}

// Same route for the plain formula, which is static and takes the value with each call instead of
// from a constructed pass.
TRgb SaturateReference(TRgb In, int32_t Value) {
    return OnOnePixel(In, [Value](const TPixelView& v) { TSaturationPass::ApplyReference(v, Value); });
}

class SaturationCases : public testing::TestWithParam<TSaturationCase> {};

// Each side is held to the written levels, not to the other, because comparing the two alone would
// miss an error they share.
TEST_P(SaturationCases, FastAndPlainFormulaGiveTheLevels) {
    const TSaturationCase& c = GetParam();
    EXPECT_EQ(Saturate(c.In, c.Value), c.Out);
    EXPECT_EQ(SaturateReference(c.In, c.Value), c.Out);
}

// The largest channel keeps its level in every case and the others move towards or away from it.
// At -50 the distance halves: 50 under a largest of 200 becomes 200 - 150 / 2 = 125, and 128 under
// 255 becomes 191.5, cut to 191. The names become test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Levels, SaturationCases,
    testing::Values(
        TSaturationCase{"OrangeDown100", -100, {255, 128, 0}, {255, 255, 255}},
        TSaturationCase{"OrangeDown50", -50, {255, 128, 0}, {255, 191, 127}},
        // The scaled saturation clamps back to the old one, yet the truncated
        // middle channel drops a level.
        TSaturationCase{"OrangeUp50", 50, {255, 128, 0}, {255, 127, 0}},
        TSaturationCase{"OrangeUp100", 100, {255, 128, 0}, {255, 127, 0}},
        // A hue of exactly 6 takes sector 0; with red and blue exchanged, mirrored.
        TSaturationCase{"HueSixDown100", -100, {200, 50, 50}, {200, 200, 200}},
        TSaturationCase{"HueSixDown50", -50, {200, 50, 50}, {200, 125, 125}},
        TSaturationCase{"HueSixUp100", 100, {200, 50, 50}, {200, 0, 0}},
        TSaturationCase{"MirrorDown100", -100, {50, 50, 200}, {200, 200, 200}},
        TSaturationCase{"MirrorDown50", -50, {50, 50, 200}, {125, 125, 200}},
        TSaturationCase{"MirrorUp100", 100, {50, 50, 200}, {0, 0, 200}},
        TSaturationCase{"PinkUp1", 1, {255, 0, 128}, {255, 0, 127}},
        TSaturationCase{"VioletUp1", 1, {128, 0, 255}, {127, 0, 255}},
        TSaturationCase{"PinkDown50", -50, {255, 0, 128}, {255, 127, 191}},
        TSaturationCase{"VioletDown50", -50, {128, 0, 255}, {191, 127, 255}},
        // Keeping the unrounded quotients instead of the single stores would
        // give (0, 0, 9).
        TSaturationCase{"SingleStores", 1, {0, 1, 9}, {0, 1, 9}},
        // Below -100 the factor is negative and the saturation clamps to 0.
        TSaturationCase{"FarBelow", -1000, {255, 128, 0}, {255, 255, 255}},
        TSaturationCase{"Lowest", INT32_MIN, {10, 20, 30}, {30, 30, 30}},
        TSaturationCase{"Highest", INT32_MAX, {10, 20, 30}, {0, 15, 30}}),
    [](const testing::TestParamInfo<TSaturationCase>& info) { return std::string(info.param.Name); });

// Equal channels mean a saturation of 0, and scaling 0 by any factor leaves 0, even at 5000.
TEST(SaturationPass, GrayPixelsStayForEveryValue) {
    for (int32_t value : {-100, -57, -1, 1, 37, 100, 5000}) {
        for (int level : {0, 77, 255}) {
            // The parentheses around the expected colour keep the macro from splitting its braces
            // at the commas.
            EXPECT_EQ(Saturate({level, level, level}, value), (TRgb{level, level, level})) << value;
        }
    }
}

TEST(SaturationPass, FillerBytesAreNotTouched) {
    // One 24-bit pixel fills 3 bytes of a 4-byte row, so the fillers of the two rows are bytes 3
    // and 7.
    TTestImage image(1, 2, 0x5A);
    image.Fill({200, 50, 10});
    TSaturationPass(40).Apply(image.View());
    EXPECT_EQ(image.Bytes()[3], 0x5A);
    EXPECT_EQ(image.Bytes()[7], 0x5A);
}

// Both paths give the plain formula's bytes on rows of every width and leave
// the filler as it was.
TEST(SaturationPass, EveryRowWidthGivesThePlainFormulasBytes) {
    for (int32_t value : {37, -50}) {
        const TSaturationPass pass(value);
        EXPECT_EQ(CompareEveryRowWidth(11, [value](const TPixelView& v) { TSaturationPass::ApplyReference(v, value); },
                                       {{"chosen", [&pass](const TPixelView& v) { pass.Apply(v); }},
                                        {"scalar", [&pass](const TPixelView& v) { pass.ApplyRowsScalar(v, 0, v.Height); }}}),
                  "")
            << "value " << value;
    }
}

// The chosen path (vector where the processor has AVX2) and the scalar one.
class SaturationAllColours : public testing::TestWithParam<std::tuple<bool, int32_t>> {};

// The flag selects the path, and both paths get the full row range from 0 to Height, so they cover
// the same pixels as the reference.
TEST_P(SaturationAllColours, FastPathGivesThePlainFormulasBytes) {
    const bool scalar = std::get<0>(GetParam());
    const int32_t value = std::get<1>(GetParam());
    const TSaturationPass pass(value);
    const TColourMismatch m = CompareAllColours(
        [&](const TPixelView& v) { scalar ? pass.ApplyRowsScalar(v, 0, v.Height) : pass.ApplyRows(v, 0, v.Height); },
        [&](const TPixelView& v) { TSaturationPass::ApplyReference(v, value); });
    EXPECT_EQ(m.Count, 0) << "first at " << m.First;
}

// Combine pairs both paths with each of the nine values, giving 18 tests; -150 and 250 lie beyond
// the -100 to 100 range, where the saturation has to clamp.
INSTANTIATE_TEST_SUITE_P(Values, SaturationAllColours,
                         testing::Combine(testing::Bool(), testing::Values(-100, -57, -1, 1, 2, 37, 100, -150, 250)),
                         [](const testing::TestParamInfo<std::tuple<bool, int32_t>>& info) {
                             // The name carries path and value together, since either alone would
                             // repeat and GoogleTest rejects duplicate names.
                             return PathAndValueName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace
