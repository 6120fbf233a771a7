/*
 * Pins the byte table behind a contrast change and the code that maps pixels through it. A value
 * becomes a whole step from -31 to 31, the step a slope around level 127, and the slope a table of
 * 256 levels. The tests check steps and table entries by number, then Apply against ApplyReference
 * and the table, and last the MapBytes kernels alone with a random table.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "PixelTestImage.h"
#include "quenlix/pixelops/ByteTable.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/PixelKernels.h"

using namespace quenlix;

namespace {

TEST(ContrastPass, SmallValuesGiveTheIdentity) {
    for (int32_t value : {1, 2, 3, -1, -2, -3}) {
        const auto table = TContrastPass(value).Table();
        for (int i = 0; i < 256; ++i) ASSERT_EQ(table[static_cast<size_t>(i)], i) << value;
    }
}

// Step 31 gives slope 32 around 127: level 124 becomes 127 - 3 * 32 = 31, while 123 would reach -1
// and clamps to 0.
TEST(ContrastPass, FullContrastCutsAt123And131) {
    const auto table = TContrastPass(100).Table();
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[123], 0);
    EXPECT_EQ(table[124], 31);
    EXPECT_EQ(table[126], 95);
    EXPECT_EQ(table[127], 127);
    EXPECT_EQ(table[128], 159);
    EXPECT_EQ(table[130], 223);
    EXPECT_EQ(table[131], 255);
    EXPECT_EQ(table[255], 255);
}

// Step -31 gives slope 1/32: 0 lands at 127 - 127/32 = 123.03 and 255 at 127 + 128/32 = 131.
TEST(ContrastPass, LowestContrastSqueezesInto123To131) {
    const auto table = TContrastPass(-100).Table();
    EXPECT_EQ(table[0], 123);
    EXPECT_EQ(table[127], 127);
    EXPECT_EQ(table[255], 131);
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(table[static_cast<size_t>(i)], 123);
        EXPECT_LE(table[static_cast<size_t>(i)], 131);
    }
}

// A positive step s gives slope 32 / (32 - s), a negative one (32 + s) / 32. Fractions of a step
// are cut toward zero, so -50 gives -15 just as 50 gives 15.
TEST(ContrastPass, SlopeSteps) {
    struct {
        int32_t Value, Step;
    } const cases[] = {{1, 0}, {3, 0}, {4, 1}, {10, 3}, {50, 15}, {97, 30}, {99, 30}, {100, 31}, {-4, -1}, {-50, -15}, {-100, -31}};
    for (const auto& c : cases) EXPECT_EQ(TContrastPass::Step(c.Value), c.Step) << c.Value;
    // Slope 32/31 at 4: 255 maps to Round(128 * 32/31 + 127) = 259, clamped.
    EXPECT_EQ(TContrastPass(4).Table()[0], 0);
    EXPECT_EQ(TContrastPass(4).Table()[250], 254);
    // Slope 16 at 97..99: one level above 127 gives 143.
    EXPECT_EQ(TContrastPass(98).Table()[128], 143);
    // Slope 31/32 at -4 and 17/32 at -50.
    EXPECT_EQ(TContrastPass(-4).Table()[255], 251);
    EXPECT_EQ(TContrastPass(-50).Table()[255], 195);
}

TEST(ContrastPass, ValuesBeyondTheRangeClampTheStep) {
    EXPECT_EQ(TContrastPass::Step(104), 31);
    EXPECT_EQ(TContrastPass::Step(-1000), -31);
    EXPECT_EQ(TContrastPass::Step(INT32_MAX), 31);
    EXPECT_EQ(TContrastPass::Step(INT32_MIN), -31);
    EXPECT_EQ(TContrastPass(INT32_MAX).Table(), TContrastPass(100).Table());
    EXPECT_EQ(TContrastPass(-104).Table(), TContrastPass(-100).Table());
}

// Every byte, filler bytes included, goes through the table; a picture of
// all 256 levels in several row layouts compares fast with plain for every value.
TEST(ContrastPass, FastPassMapsLikeThePlainOneForEveryValue) {
    for (int32_t width : {1, 85, 1000}) {
        // The heights make each layout hold more than 256 bytes: 775 rows of 4, 16 rows of 256 and
        // 7 rows of 3000. The iota wraps after 255, so each level occurs.
        TTestImage original(width, 3 * 256 / width + 7);
        std::iota(original.Bytes().begin(), original.Bytes().end(), uint8_t{0});
        for (int32_t value = -100; value <= 100; ++value) {
            TTestImage fast = original, plain = original;
            TContrastPass(value).Apply(fast.View());
            TContrastPass::ApplyReference(plain.View(), value);
            ASSERT_EQ(fast.Bytes(), plain.Bytes()) << "value " << value << " width " << width;
            if (value != 0) {
                const auto table = TContrastPass(value).Table();
                for (size_t i = 0; i < original.Bytes().size(); ++i)
                    ASSERT_EQ(fast.Bytes()[i], table[original.Bytes()[i]]);
            }
        }
    }
}

// Each vector form the processor offers, not only the one chosen, maps every
// byte value through a random table, over lengths around its step size;
// bytes beyond the length stay.
TEST(ByteTable, EveryFormMapsLikeTheTable) {
    std::mt19937 random(3);
    std::array<uint8_t, 256> table;
    for (auto& entry : table) entry = static_cast<uint8_t>(random());
    using TMap = void (*)(uint8_t*, size_t, const uint8_t*);
    std::vector<std::pair<const char*, TMap>> forms{{"chosen", PixelKernels().MapBytes}};
    // Levels above the processor's are left out: PixelKernelsAt would return the processor's own
    // kernels, and a failure would carry the wrong name.
    for (const TSimdLevel level : {TSimdLevel::Scalar, TSimdLevel::Avx2, TSimdLevel::Avx512Vbmi})
        if (level <= ProcessorSimdLevel()) forms.emplace_back(SimdLevelName(level), PixelKernelsAt(level).MapBytes);
    for (const auto& [name, map] : forms) {
        for (size_t count : {0, 1, 31, 32, 33, 63, 64, 65, 127, 256, 300}) {
            // The eight bytes past count are a guard: expected keeps their old values, so a change
            // beyond the length fails the comparison.
            std::vector<uint8_t> bytes(count + 8);
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + count);
            std::vector<uint8_t> expected = bytes;
            for (size_t i = 0; i < count; ++i) expected[i] = table[expected[i]];
            map(bytes.data(), count, table.data());
            ASSERT_EQ(bytes, expected) << name << " count " << count;
        }
    }
}

TEST(ContrastPass, ZeroChangesNothing) {
    TTestImage image(2, 2);
    image.Fill({0, 255, 200});
    const auto before = image.Bytes();
    TContrastPass(0).Apply(image.View());
    EXPECT_EQ(image.Bytes(), before);
}

}  // namespace
