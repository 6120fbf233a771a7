// Checks every fast pixel pass against its plain extended-precision formula:
// brightness and saturation for every value from -100 to 100 over all 2^24
// colours, ToGray and both histogram levels over all colours, and the
// contrast pass for every value. Not part of the test run (minutes, not
// seconds): run it after changing a pass. Exit code 0 when all agree.
// Optional arguments: the first and last value to check (default -100 100).
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/classes/ParallelFor.h"
#include "quenlix/pixelops/PixelTestImage.h"
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/pixelops/SaturationPass.h"

using namespace quenlix;

namespace {

int Failures = 0;

void Check(const char* What, int32_t Value, const TColourMismatch& Mismatch) {
    if (Mismatch.Count == 0) return;
    ++Failures;
    std::printf("%s %d: %lld colours differ, first R %d G %d B %d\n", What, Value,
                static_cast<long long>(Mismatch.Count), Mismatch.First.R, Mismatch.First.G, Mismatch.First.B);
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t low = argc > 2 ? std::atoi(argv[1]) : -100;
    const int32_t high = argc > 2 ? std::atoi(argv[2]) : 100;
    for (int32_t value = low; value <= high; ++value) {
        const TBrightnessPass brightness(value);
        Check("brightness", value,
              CompareAllColours([&](const TPixelView& v) { brightness.Apply(v); },
                                [&](const TPixelView& v) { TBrightnessPass::ApplyReference(v, value); }));
        const TSaturationPass saturation(value);
        Check("saturation", value,
              CompareAllColours([&](const TPixelView& v) { saturation.Apply(v); },
                                [&](const TPixelView& v) { TSaturationPass::ApplyReference(v, value); }));
        std::vector<uint8_t> all(256 * 3), plain;
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
        plain = all;
        TContrastPass(value).Apply(TPixelView{all.data(), 256, 1, 768});
        TContrastPass::ApplyReference(TPixelView{plain.data(), 256, 1, 768}, value);
        if (all != plain) Check("contrast", value, TColourMismatch{1, {0, 0, 0}});
        if (value % 10 == 0) std::printf("values up to %d checked\n", value), std::fflush(stdout);
    }
    Check("gray", 0,
          CompareAllColours([](const TPixelView& v) { TGrayPass::Apply(v); },
                            [](const TPixelView& v) { TGrayPass::ApplyReference(v); }));
    // Histogram levels: count each colour alone, fast against plain.
    for (int32_t mode : {1, 2}) {
        std::atomic<int64_t> differ{0};
        ParallelFor(256, 1, [&](int64_t begin, int64_t end) {
            std::vector<uint8_t> row(256 * 3);
            for (int64_t red = begin; red < end; ++red)
                for (int32_t green = 0; green < 256; ++green) {
                    for (int32_t blue = 0; blue < 256; ++blue) {
                        row[3 * blue] = static_cast<uint8_t>(blue);
                        row[3 * blue + 1] = static_cast<uint8_t>(green);
                        row[3 * blue + 2] = static_cast<uint8_t>(red);
                    }
                    for (int32_t blue = 0; blue < 256; ++blue) {
                        const TPixelView one{row.data() + 3 * blue, 1, 1, 4};
                        if (THistogramCounter::Count(one, mode) != THistogramCounter::CountReference(one, mode)) ++differ;
                    }
                }
        });
        Check(mode == 1 ? "histogram luma" : "histogram saturation", mode, TColourMismatch{differ.load(), {0, 0, 0}});
    }
    std::printf(Failures == 0 ? "all passes agree with their formulas\n" : "%d checks failed\n", Failures);
    return Failures == 0 ? 0 : 1;
}
