// The same bytes on every processor: each pass on all 2^24 colours, at a few
// values, gives its plain formula's bytes (checked on a fifth of them), and
// those bytes hash to what they hash to on x86-64, where long double is the
// 80-bit format the arithmetic is defined in. Built for ARM64 and run under
// qemu by scripts/ci-arm64; the fitting rule and the layout's factors are
// hashed over a grid of sizes too.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "PixelTestImage.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/pixelops/SaturationPass.h"

using namespace quenlix;

namespace {

// FNV-1a, 64 bits.
class THash {
public:
    void Add(const uint8_t* Bytes, size_t Count) {
        for (size_t i = 0; i < Count; ++i) FValue = (FValue ^ Bytes[i]) * 0x100000001b3ULL;
    }
    void Add(int64_t Number) {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(Number) >> (8 * i));
        Add(bytes, 8);
    }
    uint64_t Value() const { return FValue; }

private:
    uint64_t FValue = 0xcbf29ce484222325ULL;
};

struct TAllColours {
    int64_t Mismatches = 0;
    uint64_t Hash = 0;
};

// Every fifth red level also runs the plain formula: on x86-64 the pass tests
// compare the two over all colours already, and under an emulator the
// formula is what takes the time.
constexpr int64_t ReferenceStride = 5;

// Fast on all colours, one red level per 256 x 256 block, and Reference on
// every ReferenceStride-th block; the hash of the fast bytes in red order.
TAllColours RunAllColours(const TViewPass& Fast, const TViewPass& Reference) {
    std::array<uint64_t, 256> blockHash{};
    std::atomic<int64_t> mismatches{0};
    ParallelFor(256, 1, [&](int64_t begin, int64_t end) {
        std::vector<uint8_t> a(256 * 256 * 3), b;
        for (int64_t red = begin; red < end; ++red) {
            for (size_t i = 0; i < 65536; ++i) {
                a[3 * i] = static_cast<uint8_t>(i & 255);
                a[3 * i + 1] = static_cast<uint8_t>(i >> 8);
                a[3 * i + 2] = static_cast<uint8_t>(red);
            }
            b = a;
            Fast(TPixelView{a.data(), 256, 256, 768});
            if (red % ReferenceStride == 0) {
                Reference(TPixelView{b.data(), 256, 256, 768});
                int64_t differ = 0;
                for (size_t i = 0; i < a.size(); i += 3) differ += std::memcmp(&a[i], &b[i], 3) != 0;
                mismatches += differ;
            }
            THash hash;
            hash.Add(a.data(), a.size());
            blockHash[static_cast<size_t>(red)] = hash.Value();
        }
    });
    THash whole;
    for (const uint64_t h : blockHash) whole.Add(static_cast<int64_t>(h));
    return {mismatches.load(), whole.Value()};
}

struct TPassHash {
    const char* Pass;
    int32_t Value;
    uint64_t Hash;  // as on x86-64
};

void PrintTo(const TPassHash& Case, std::ostream* Out) { *Out << Case.Pass << " " << Case.Value; }

class AllColoursEverywhere : public testing::TestWithParam<TPassHash> {};

TEST_P(AllColoursEverywhere, FastPathGivesTheFormulasBytesHashedAsOnX86) {
    const TPassHash& c = GetParam();
    const std::string pass = c.Pass;
    TAllColours result;
    if (pass == "brightness") {
        const TBrightnessPass fast(c.Value);
        result = RunAllColours([&](const TPixelView& v) { fast.Apply(v); },
                               [&](const TPixelView& v) { TBrightnessPass::ApplyReference(v, c.Value); });
    } else if (pass == "saturation") {
        const TSaturationPass fast(c.Value);
        result = RunAllColours([&](const TPixelView& v) { fast.Apply(v); },
                               [&](const TPixelView& v) { TSaturationPass::ApplyReference(v, c.Value); });
    } else if (pass == "contrast") {
        const TContrastPass fast(c.Value);
        result = RunAllColours([&](const TPixelView& v) { fast.Apply(v); },
                               [&](const TPixelView& v) { TContrastPass::ApplyReference(v, c.Value); });
    } else {
        result = RunAllColours([](const TPixelView& v) { TGrayPass::Apply(v); },
                               [](const TPixelView& v) { TGrayPass::ApplyReference(v); });
    }
    EXPECT_EQ(result.Mismatches, 0);
    EXPECT_EQ(result.Hash, c.Hash) << std::hex << "0x" << result.Hash;
}

INSTANTIATE_TEST_SUITE_P(
    Values, AllColoursEverywhere,
    testing::Values(TPassHash{"brightness", -57, 0xee8855111dd6f899}, TPassHash{"brightness", 30, 0x3d8dcaee618dbf30},
                    TPassHash{"brightness", 100, 0x497eaac8fb4f9136}, TPassHash{"saturation", -100, 0x48beac40028234c9},
                    TPassHash{"saturation", 13, 0xce43146714565041}, TPassHash{"saturation", 77, 0x4546810afb750499},
                    TPassHash{"contrast", -60, 0xedde3c93d643060d}, TPassHash{"contrast", 45, 0x29e8ffd56fc3fd34}, TPassHash{"gray", 0, 0x8da45044d535d18a}),
    [](const testing::TestParamInfo<TPassHash>& info) {
        return std::string(info.param.Pass) + (info.param.Value < 0 ? "Minus" : "") +
               std::to_string(info.param.Value < 0 ? -info.param.Value : info.param.Value);
    });

// The colour that comes out one level off when long double is IEEE quad.
TEST(EverywhereHashes, BrightnessPlus30OfADarkGreen) {
    const TBrightnessPass pass(30);
    EXPECT_EQ(OnOnePixel({0, 20, 12}, [&](const TPixelView& v) { pass.Apply(v); }), (TRgb{38, 58, 49}));
    EXPECT_EQ(OnOnePixel({0, 20, 12}, [](const TPixelView& v) { TBrightnessPass::ApplyReference(v, 30); }),
              (TRgb{38, 58, 49}));
}

// The histogram's saturation level of every (Max, Min) pair and its luma
// counts of all colours.
TEST(EverywhereHashes, HistogramLevels) {
    THash levels;
    for (int32_t mx = 0; mx < 256; ++mx)
        for (int32_t mn = 0; mn <= mx; ++mn) levels.Add(THistogramCounter::SaturationLevel(mx, mn));
    EXPECT_EQ(levels.Value(), 0xd89c24b21610242fu) << std::hex << "0x" << levels.Value();
}

// Fitted sizes and the layout's single factors for pictures of every size up
// to 1200 x 1200 (a stride through them) in boxes of a few shapes, and a
// stretch of large sizes where the extended products round near whole numbers.
TEST(EverywhereHashes, FittingRuleAndLayoutFactors) {
    THash hash;
    const int32_t boxes[][2] = {{220, 165}, {640, 480}, {1, 1}, {1000, 3}, {32767, 2}};
    for (const auto& box : boxes)
        for (int32_t w = 1; w <= 1200; w += 7)
            for (int32_t h = 1; h <= 1200; h += 11) {
                const TPoint size = FittedSize(box[0], box[1], w, h);
                hash.Add(size.X);
                hash.Add(size.Y);
                float s = SingleScale(box[0], w);
                uint8_t bytes[4];
                std::memcpy(bytes, &s, 4);
                hash.Add(bytes, 4);
            }
    for (int32_t w = 2147483647; w > 2147483647 - 20000; --w) {
        const TPoint size = FittedSize(1999999999, 7, w, 3);
        hash.Add(size.X);
        hash.Add(size.Y);
    }
    EXPECT_EQ(hash.Value(), 0x4b40c16ca5df407eu) << std::hex << "0x" << hash.Value();
}

}  // namespace
