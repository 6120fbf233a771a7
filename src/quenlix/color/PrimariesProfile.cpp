/*
 * Builds an ICC matrix profile in memory with Little CMS. One tone curve serves all three
 * channels, is joined with the primaries and white point into a profile object, and that object is
 * serialised into bytes. Failure at any step gives an empty vector, and the smart pointers release
 * what was made by then.
 */
#include "quenlix/color/PrimariesProfile.h"

#include <lcms2.h>

#include <memory>

namespace quenlix {

namespace {

struct TCurveFree {
    void operator()(cmsToneCurve* Curve) const { cmsFreeToneCurve(Curve); }
};
struct TProfileFree {
    void operator()(void* Profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(Profile)); }
};

// Little CMS's parametric type 4: Y = (aX + b)^g for X >= d, else cX.
cmsToneCurve* BuildCurve(TToneCurve Curve) {
    switch (Curve) {
        case TToneCurve::Srgb: {
            // The order is g, a, b, c, d. A level of 0.5 takes the power branch, ((0.5 + 0.055) /
            // 1.055)^2.4 = about 0.214; 0.04045 is where the straight part ends.
            const cmsFloat64Number p[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
            return cmsBuildParametricToneCurve(nullptr, 4, p);
        }
        case TToneCurve::Bt709: {
            const cmsFloat64Number p[5] = {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5, 0.081};
            return cmsBuildParametricToneCurve(nullptr, 4, p);
        }
        case TToneCurve::Linear: return cmsBuildGamma(nullptr, 1.0);
        case TToneCurve::Gamma22: return cmsBuildGamma(nullptr, 2.2);
        case TToneCurve::Gamma28: return cmsBuildGamma(nullptr, 2.8);
    }
    return nullptr;
}

}  // namespace

std::vector<uint8_t> MatrixProfile(const TChromaticities& Primaries, TToneCurve Curve) {
    const cmsCIExyY white = {Primaries.WhiteX, Primaries.WhiteY, 1.0};
    const cmsCIExyYTRIPLE primaries = {{Primaries.RedX, Primaries.RedY, 1.0},
                                       {Primaries.GreenX, Primaries.GreenY, 1.0},
                                       {Primaries.BlueX, Primaries.BlueY, 1.0}};
    const std::unique_ptr<cmsToneCurve, TCurveFree> curve(BuildCurve(Curve));
    if (!curve) return {};
    // One curve object stands in all three places, so it must be freed once only, by its smart
    // pointer.
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const std::unique_ptr<void, TProfileFree> profile(cmsCreateRGBProfile(&white, &primaries, curves));
    if (!profile) return {};
    // Saving takes two calls: with no buffer Little CMS only reports the size, then the second
    // call fills a buffer of that size.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(static_cast<cmsHPROFILE>(profile.get()), nullptr, &size) || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(static_cast<cmsHPROFILE>(profile.get()), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace quenlix
