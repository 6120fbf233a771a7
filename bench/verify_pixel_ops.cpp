// Checks every fast pixel pass against its plain extended-precision formula:
// brightness and saturation for every value from -100 to 100 over all 2^24
// colours, ToGray and both histogram levels over all colours, and the
// contrast pass for every value. Not part of the test run (minutes, not
// seconds): run it after changing a pass. Exit code 0 when all agree.
// Optional arguments: the first and last value to check (default -100 100).
//
// With --portable first, it checks instead that the portable extended type
// gives long double's bytes (on x86-64, where long double is the 80-bit
// format): the plain brightness and saturation formulas over all colours for
// every value, the contrast tables, the luma of all colours and the
// histogram's saturation levels.
#include <array>
#include <atomic>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/PixelTestImage.h"
#include "quenlix/pixelops/BrightnessFormulas.h"
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastFormulas.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/pixelops/HistogramFormulas.h"
#include "quenlix/pixelops/SaturationFormulas.h"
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

// Applies a one-pixel formula to every pixel of a view.
template <typename Formula>
TViewPass EveryPixel(Formula PixelFormula) {
    return [PixelFormula](const TPixelView& View) {
        for (int32_t r = 0; r < View.Height; ++r) {
            uint8_t* p = View.Row(r);
            for (int32_t x = 0; x < View.Width; ++x, p += 3) PixelFormula(p);
        }
    };
}

int VerifyPortable(int32_t Low, int32_t High) {
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
    using P = TPortableExtended;
    for (int32_t value = Low; value <= High; ++value) {
        Check("portable brightness", value,
              CompareAllColours(EveryPixel([value](uint8_t* p) { BrightnessReferencePixel<long double>(p, value); }),
                                EveryPixel([value](uint8_t* p) { BrightnessReferencePixel<P>(p, value); })));
        Check("portable saturation", value,
              CompareAllColours(EveryPixel([value](uint8_t* p) { SaturationReferencePixel<long double>(p, value); }),
                                EveryPixel([value](uint8_t* p) { SaturationReferencePixel<P>(p, value); })));
        if (ContrastTable<long double>(value) != ContrastTable<P>(value))
            Check("portable contrast", value, TColourMismatch{1, {0, 0, 0}});
        if (value % 10 == 0) std::printf("values up to %d checked\n", value), std::fflush(stdout);
    }
    const auto luma = [](auto Type) {
        using X = decltype(Type);
        return EveryPixel([](uint8_t* p) { p[0] = p[1] = p[2] = static_cast<uint8_t>(LumaReference<X>(p[2], p[1], p[0])); });
    };
    Check("portable luma", 0, CompareAllColours(luma(0.0L), luma(P())));
    int64_t levels = 0;
    for (int32_t mx = 0; mx < 256; ++mx)
        for (int32_t mn = 0; mn <= mx; ++mn) levels += SaturationLevelOf<long double>(mx, mn) != SaturationLevelOf<P>(mx, mn);
    Check("portable saturation levels", 0, TColourMismatch{levels, {0, 0, 0}});
    std::printf(Failures == 0 ? "the portable type gives long double's bytes\n" : "%d checks failed\n", Failures);
    return Failures == 0 ? 0 : 1;
#else
    (void)Low, (void)High;
    std::printf("long double is not the 80-bit format here: nothing to compare with\n");
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const bool portable = argc > 1 && std::strcmp(argv[1], "--portable") == 0;
    if (portable) --argc, ++argv;
    const int32_t low = argc > 2 ? std::atoi(argv[1]) : -100;
    const int32_t high = argc > 2 ? std::atoi(argv[2]) : 100;
    if (portable) return VerifyPortable(low, high);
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
