// Converting a 6000 x 4000 picture (32-bit, as JPEG loads decode into) from a
// wide-gamut profile to sRGB: the control's transform, in strips on all cores,
// beside one plain single-threaded cmsDoTransform over the same buffer.
#include <benchmark/benchmark.h>

#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/color/SrgbTransform.h"

using namespace quenlix;

namespace {

using Clock = std::chrono::steady_clock;
// The size also stands as text in the benchmark names registered at the end, so a change here has
// to be made there too. At 4 bytes a pixel the picture takes 96,000,000 bytes.
constexpr int32_t Width = 6000;
constexpr int32_t Height = 4000;

// ProPhoto primaries, D50 white, gamma 1.8.
std::vector<uint8_t> WideGamutProfile() {
    const cmsCIExyY d50{0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d50, &primaries, curves);
    // The profile holds its own copies of the curve, so the one curve that served all three
    // channels can go before the profile is saved.
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    // With no buffer this call only reports the size needed; the second call fills the buffer made
    // from it.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Smooth colour fields with some grain, as in a photograph.
std::unique_ptr<TBitmapImage> Photo() {
    auto image = std::make_unique<TBitmapImage>(Width, Height, pf32bit);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* p = image->ScanLine(y);
        for (int32_t x = 0; x < Width; ++x, p += 4) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so grain runs from -8 to 7. The first channel then
            // stays between 120 - 90 - 8 = 22 and 120 + 90 + 7 = 217, and the clamps matter only
            // if the constants change.
            const int grain = static_cast<int>((noise >> 28) & 15) - 8;
            const double fx = static_cast<double>(x) / Width, fy = static_cast<double>(y) / Height;
            p[0] = static_cast<uint8_t>(std::clamp(120 + 90 * std::sin(6 * fx + 1) * std::cos(4 * fy) + grain, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(110 + 80 * std::cos(5 * fx - 3 * fy) + grain, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(130 + 100 * std::sin(3 * fx * fy + 7 * fy) + grain, 0.0, 255.0));
            p[3] = 0;
        }
    }
    return image;
}

// Built on the first call and shared by both benchmarks, which convert it in place.
TBitmapImage& Picture() {
    static const std::unique_ptr<TBitmapImage> picture = Photo();
    return *picture;
}

void StripTransform(benchmark::State& State) {
    std::string why;
    const auto transform = TSrgbTransform::Create(WideGamutProfile(), TColorInput::Rgb, 4, why);
    TBitmapImage& picture = Picture();
    for (auto _ : State) {
        // The clock covers the conversion alone. Manual timing needs SetIterationTime in each
        // iteration, and elapsed time is what lets work spread over several cores show its gain.
        const auto t0 = Clock::now();
        transform->Apply(picture);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        State.SetIterationTime(seconds);
    }
}

void PlainTransform(benchmark::State& State) {
    const std::vector<uint8_t> bytes = WideGamutProfile();
    cmsHPROFILE wide = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(wide, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    TBitmapImage& picture = Picture();
    for (auto _ : State) {
        const auto t0 = Clock::now();
        // One call takes the whole picture as a single run of pixels, so the rows must follow each
        // other without padding. Input and output share one layout, which lets the buffer be its
        // own destination.
        cmsDoTransform(transform, picture.Bits(), picture.Bits(), static_cast<cmsUInt32Number>(Width * Height));
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        State.SetIterationTime(seconds);
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(wide);
    cmsCloseProfile(srgb);
}

}  // namespace

BENCHMARK(StripTransform)->Name("SrgbTransform/strips/6000x4000")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTransform)->Name("SrgbTransform/plain/6000x4000")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
