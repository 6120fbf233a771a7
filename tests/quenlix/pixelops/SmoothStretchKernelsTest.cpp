// The separable smooth resampling (column sums, then taps across, then the
// rounded quotients, at each kernel level the suite runs at) against the plain
// per-pixel sums, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/control/SmoothStretch.h"
#include "quenlix/control/SmoothStretchReference.h"
#include "quenlix/pixelops/PixelKernels.h"

using namespace quenlix;

namespace {

enum class TSourceKind { Rgb24, Rgb32, Alpha32, Indexed8 };

// Noise with runs of the extreme values: 0 and 255 in every channel, alpha 0
// (whose colour must not count) and alpha 255.
std::unique_ptr<TBitmapImage> Noise(int W, int H, TSourceKind Kind) {
    const TPixelFormat format = Kind == TSourceKind::Rgb24      ? pf24bit
                                : Kind == TSourceKind::Indexed8 ? pf8bit
                                                                : pf32bit;
    auto image = std::make_unique<TBitmapImage>(W, H, format);
    if (Kind == TSourceKind::Alpha32) image->SetAlphaFormat(afDefined);
    const int bytes = image->BitsPerPixel() / 8;
    uint32_t state = 2463534242u + static_cast<uint32_t>(W * 131 + H);
    for (int y = 0; y < H; ++y) {
        uint8_t* p = image->ScanLine(y);
        for (int i = 0; i < W * bytes; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const uint32_t pick = state % 8;
            p[i] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(state >> 24);
        }
    }
    return image;
}

bool SameBytes(const TBitmapImage& A, const TBitmapImage& B, std::string& Where) {
    if (A.Width() != B.Width() || A.Height() != B.Height() || A.HasAlpha() != B.HasAlpha()) {
        Where = "size or alpha format";
        return false;
    }
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x)
            if (std::memcmp(A.ScanLine(y) + x * 4, B.ScanLine(y) + x * 4, 4) != 0) {
                Where = std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    return true;
}

struct TKernelCase {
    int SW, SH, DW, DH;
    TSourceKind Kind;
    TRect Part;  // empty: the whole destination
};

class SmoothStretchKernels : public ::testing::TestWithParam<TKernelCase> {};

TEST_P(SmoothStretchKernels, GiveThePlainSumsBytes) {
    const TKernelCase c = GetParam();
    const auto source = Noise(c.SW, c.SH, c.Kind);
    const TRect part = c.Part.IsEmpty() ? TRect{0, 0, c.DW, c.DH} : c.Part;
    const auto fast = SmoothStretch(*source, c.DW, c.DH, part);
    const auto plain = SmoothStretchReference(*source, c.DW, c.DH, part);
    std::string where;
    EXPECT_TRUE(SameBytes(*fast, *plain, where)) << "first difference at " << where;
}

constexpr TRect Whole{0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmoothStretchKernels,
    ::testing::Values(
        // Shrinking: whole blocks, fractional cover, odd widths (the vector
        // loops' ends), more source rows per destination row than one group.
        TKernelCase{64, 48, 16, 12, TSourceKind::Rgb24, Whole}, TKernelCase{203, 157, 61, 47, TSourceKind::Rgb24, Whole},
        TKernelCase{203, 157, 61, 47, TSourceKind::Rgb32, Whole},
        TKernelCase{203, 157, 61, 47, TSourceKind::Alpha32, Whole},
        TKernelCase{203, 157, 61, 47, TSourceKind::Indexed8, Whole},
        TKernelCase{41, 300, 7, 9, TSourceKind::Rgb24, Whole}, TKernelCase{41, 300, 7, 9, TSourceKind::Alpha32, Whole},
        TKernelCase{1000, 3, 333, 1, TSourceKind::Alpha32, Whole},
        // Enlarging, and one axis each way.
        TKernelCase{61, 47, 203, 157, TSourceKind::Rgb24, Whole},
        TKernelCase{61, 47, 203, 157, TSourceKind::Alpha32, Whole},
        TKernelCase{37, 5, 11, 29, TSourceKind::Rgb32, Whole}, TKernelCase{5, 37, 29, 11, TSourceKind::Alpha32, Whole},
        TKernelCase{77, 20, 77, 9, TSourceKind::Rgb24, Whole},  // same width
        // Parts of the destination (a control drawn partly off its client area).
        TKernelCase{203, 157, 61, 47, TSourceKind::Rgb24, TRect{13, 5, 50, 40}},
        TKernelCase{203, 157, 61, 47, TSourceKind::Alpha32, TRect{1, 30, 60, 47}},
        TKernelCase{61, 47, 203, 157, TSourceKind::Rgb32, TRect{100, 7, 203, 70}},
        // Alpha enlarged to the tallest destination whose column sums stay
        // 32-bit (2 x 33025 x 255 x 255 just below 2^32), and one row taller
        // (the plain sums' fallback).
        TKernelCase{3, 2, 5, 33025, TSourceKind::Alpha32, Whole},
        TKernelCase{3, 2, 5, 33026, TSourceKind::Alpha32, Whole}));

// Every pixel at its largest (white, opaque): the sums at their bounds still
// give back 255 everywhere.
TEST(SmoothStretchKernels, LargestValuesStayExact) {
    for (const bool alpha : {false, true}) {
        auto source = std::make_unique<TBitmapImage>(1500, 1100, pf32bit);
        std::memset(source->Bits(), 255, source->SizeInBytes());
        if (alpha) source->SetAlphaFormat(afDefined);
        for (const TPoint size : {TPoint{1, 1}, TPoint{7, 3}, TPoint{1499, 1099}}) {
            const auto out = SmoothStretch(*source, size.X, size.Y, {0, 0, size.X, size.Y});
            const uint32_t expected = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
            for (int y = 0; y < size.Y; ++y)
                for (int x = 0; x < size.X; ++x) {
                    uint32_t p;
                    std::memcpy(&p, out->ScanLine(y) + x * 4, 4);
                    ASSERT_EQ(p, expected) << alpha << " " << size.X << "x" << size.Y << " at " << x << "," << y;
                }
        }
    }
}

// The quotients at and beside every rounding boundary, (2m - 1) D / 2 for each
// result m, against the integer formula, for divisors from 1 to the largest
// total weight a picture can have (131070^2). For 98, 214 and 24000002 the
// double estimate of an exact quotient falls just short of it.
TEST(SmoothStretchKernels, QuotientsRoundHalvesUpExactly) {
    const auto exact = [](uint64_t N, uint64_t D) { return static_cast<uint8_t>((2 * N + D) / (2 * D)); };
    for (const uint64_t divisor : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{98}, uint64_t{214}, uint64_t{255},
                                   uint64_t{24000002}, uint64_t{1080} * 6000,
                                   uint64_t{24000000} * 65025 / 4000, uint64_t{131070} * 131070 - 1,
                                   uint64_t{131070} * 131070}) {
        std::vector<uint64_t> sums;
        for (uint64_t m = 0; m <= 256; ++m) {
            const uint64_t boundary = m == 0 ? 0 : ((2 * m - 1) * divisor + 1) / 2;
            for (const int64_t step : {-1, 0, 1}) {
                const int64_t n = static_cast<int64_t>(boundary) + step;
                if (n >= 0 && static_cast<uint64_t>(n) <= 255 * divisor) sums.push_back(static_cast<uint64_t>(n));
            }
        }
        for (const bool alpha : {false, true}) {
            // Opaque: three sums per pixel over the divisor. Alpha: the colours
            // over the divisor as the alpha sum, the alpha over Total.
            const uint64_t total = alpha ? 255 * divisor : divisor;
            std::vector<uint64_t> pixels;
            for (const uint64_t n : sums) pixels.insert(pixels.end(), {n, n, n, alpha ? divisor : 0});
            const int32_t columns = static_cast<int32_t>(pixels.size() / 4);
            std::vector<uint8_t> out(pixels.size());
            PixelKernels().RoundedQuotients(pixels.data(), columns, total, alpha, out.data());
            for (int32_t d = 0; d < columns; ++d) {
                const uint64_t n = pixels[4 * d];
                const uint8_t colour = exact(n, alpha ? divisor : total);
                ASSERT_EQ(out[4 * d], colour) << n << " / " << divisor << (alpha ? " alpha" : "");
                ASSERT_EQ(out[4 * d + 2], colour);
                ASSERT_EQ(out[4 * d + 3], alpha ? exact(divisor, total) : 0);
            }
        }
    }
}

}  // namespace
