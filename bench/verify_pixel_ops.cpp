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
#include "quenlix/BrightnessPass.h"
#include "quenlix/ContrastPass.h"
#include "quenlix/GrayPass.h"
#include "quenlix/HistogramCounter.h"
#include "quenlix/SaturationPass.h"

namespace {

// Mismatching colours of Fast against Reference over all colours, one red
// level per 256 x 256 block.
template <typename FastPass, typename ReferencePass>
int64_t Mismatches(FastPass Fast, ReferencePass Reference, uint32_t& First) {
    std::atomic<int64_t> count{0};
    std::atomic<uint32_t> first{UINT32_MAX};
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
            Reference(TPixelView{b.data(), 256, 256, 768});
            for (size_t i = 0; i < 65536; ++i)
                if (std::memcmp(&a[3 * i], &b[3 * i], 3) != 0) {
                    ++count;
                    uint32_t seen = first.load();
                    const auto colour = static_cast<uint32_t>((red << 16) | i);
                    while (colour < seen && !first.compare_exchange_weak(seen, colour)) {
                    }
                }
        }
    });
    First = first.load();
    return count.load();
}

int Failures = 0;

void Check(const char* What, int32_t Value, int64_t Count, uint32_t First) {
    if (Count == 0) return;
    ++Failures;
    std::printf("%s %d: %lld colours differ, first R %u G %u B %u\n", What, Value, static_cast<long long>(Count),
                First >> 16, (First >> 8) & 255, First & 255);
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t low = argc > 2 ? std::atoi(argv[1]) : -100;
    const int32_t high = argc > 2 ? std::atoi(argv[2]) : 100;
    uint32_t first = 0;
    for (int32_t value = low; value <= high; ++value) {
        const TBrightnessPass brightness(value);
        Check("brightness", value,
              Mismatches([&](const TPixelView& v) { brightness.Apply(v); },
                         [&](const TPixelView& v) { TBrightnessPass::ApplyReference(v, value); }, first),
              first);
        const TSaturationPass saturation(value);
        Check("saturation", value,
              Mismatches([&](const TPixelView& v) { saturation.Apply(v); },
                         [&](const TPixelView& v) { TSaturationPass::ApplyReference(v, value); }, first),
              first);
        std::vector<uint8_t> all(256 * 3), plain;
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
        plain = all;
        TContrastPass(value).Apply(TPixelView{all.data(), 256, 1, 768});
        TContrastPass::ApplyReference(TPixelView{plain.data(), 256, 1, 768}, value);
        if (all != plain) Check("contrast", value, 1, 0);
        if (value % 10 == 0) std::printf("values up to %d checked\n", value), std::fflush(stdout);
    }
    Check("gray", 0,
          Mismatches([](const TPixelView& v) { TGrayPass::Apply(v); },
                     [](const TPixelView& v) { TGrayPass::ApplyReference(v); }, first),
          first);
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
        Check(mode == 1 ? "histogram luma" : "histogram saturation", mode, differ.load(), 0);
    }
    std::printf(Failures == 0 ? "all passes agree with their formulas\n" : "%d checks failed\n", Failures);
    return Failures == 0 ? 0 : 1;
}
