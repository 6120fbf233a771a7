/*
 * Makes ICC profiles in memory with lcms2 and converts whole pictures through them. The profile
 * makers finish in Saved, which turns the open handle into bytes and closes it, so profiles travel
 * between functions as byte vectors. The picture conversions go through Convert, which reopens
 * such bytes and takes an empty vector for sRGB. The CMYK profile is built from tables sampled out
 * of InkToLab and LabToInk, opposite directions of one ink model, so a change to either needs its
 * match in the other.
 */
#include "ColorProfileFixtures.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

using namespace quenlix;

namespace {

// Takes over Profile: the handle is closed here and must not be used afterwards. The first save
// has no buffer and just yields the size, the second fills the vector.
std::vector<uint8_t> Saved(cmsHPROFILE Profile) {
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(Profile, nullptr, &size)) throw std::runtime_error("cmsSaveProfileToMem");
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(Profile, bytes.data(), &size);
    cmsCloseProfile(Profile);
    return bytes;
}

std::vector<uint8_t> RgbProfile(const cmsCIExyY& White, const cmsCIExyYTRIPLE& Primaries, double Gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, Gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&White, &Primaries, curves);
    // The profile holds its own copies by now. All three entries are the same curve, so it is
    // freed once.
    cmsFreeToneCurve(curve);
    return Saved(profile);
}

// The printer's inks: the light left after ink I (0..1) of a colour is
// (1 - I)^InkCurve, and black takes it down the same way for all three.
constexpr double InkCurve = 1.6;
constexpr double BlackShare = 0.6;  // of the gray part of a colour printed with black

// Handed to both samplers as Cargo. The transforms must outlive the sampling in TablePipeline;
// PrinterCmykProfile deletes them after the tables are written.
struct TLabPair {
    cmsHTRANSFORM ToLab;
    cmsHTRANSFORM FromLab;
};

// CMYK (16-bit, 0 no ink) to Lab (16-bit, v4 encoding), through sRGB.
cmsInt32Number InkToLab(const cmsUInt16Number In[], cmsUInt16Number Out[], void* Cargo) {
    const auto* pair = static_cast<const TLabPair*>(Cargo);
    const double k = In[3] / 65535.0;
    double rgb[3];
    // Coloured ink and black multiply: half cyan alone leaves 0.5^1.6 = 0.33 of the red, half cyan
    // over half black 0.33 * 0.33 = 0.11.
    for (int i = 0; i < 3; ++i) rgb[i] = std::pow(1 - In[i] / 65535.0, InkCurve) * std::pow(1 - k, InkCurve);
    cmsCIELab lab;
    cmsDoTransform(pair->ToLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(Out, &lab);
    return TRUE;
}

cmsInt32Number LabToInk(const cmsUInt16Number In[], cmsUInt16Number Out[], void* Cargo) {
    const auto* pair = static_cast<const TLabPair*>(Cargo);
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, In);
    double rgb[3];
    cmsDoTransform(pair->FromLab, &lab, rgb, 1);
    double light[3];
    // Table nodes include Lab colours outside sRGB, whose channels can fall below 0 or above 1;
    // unclamped they would give ink amounts out of range.
    for (int i = 0; i < 3; ++i) light[i] = std::clamp(rgb[i], 0.0, 1.0);
    // Black for a share of the darkness all three have in common.
    const double gray = std::max({light[0], light[1], light[2]});
    // A neutral 0.5 gives kLight = 1 - 0.6 * 0.5 = 0.7 and so k = 0.20; the colour inks then have
    // to leave 0.5 / 0.7 = 0.71, about 0.19 ink each. Black itself gets k = 0.44 and full colour
    // inks.
    const double kLight = 1 - BlackShare * (1 - gray);  // light black leaves, <= 1
    const double k = 1 - std::pow(kLight, 1 / InkCurve);
    for (int i = 0; i < 3; ++i) {
        // Dividing by what black leaves keeps the product of both equal to light[i]. The quotient
        // exceeds 1 by rounding at most, as kLight is at least gray; the zero test matters if
        // BlackShare becomes 1.
        const double left = kLight > 0 ? std::min(1.0, light[i] / kLight) : 0;
        Out[i] = static_cast<cmsUInt16Number>(std::lround((1 - std::pow(left, 1 / InkCurve)) * 65535));
    }
    Out[3] = static_cast<cmsUInt16Number>(std::lround(k * 65535));
    return TRUE;
}

// A lookup table of GridPoints a side, filled by Sampler, between identity
// curves: the layout a lutAtoB or lutBtoA tag stores.
cmsPipeline* TablePipeline(cmsUInt32Number Inputs, cmsUInt32Number Outputs, cmsUInt32Number GridPoints,
                           cmsSAMPLER16 Sampler, void* Cargo) {
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, Inputs, Outputs);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, GridPoints, Inputs, Outputs, nullptr);
    // Calls Sampler once for each node, 11^4 = 14641 times for the CMYK table, and stores the
    // results, so Cargo is no longer needed once this returns.
    cmsStageSampleCLut16bit(table, Sampler, Cargo, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, Inputs, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, Outputs, nullptr));
    return pipeline;
}

// Converts Pixels pixels from From's space to To's (an empty profile: sRGB),
// perceptual, in one cmsDoTransform.
void Convert(const std::vector<uint8_t>& From, cmsUInt32Number InFormat, const void* In, const std::vector<uint8_t>& To,
             cmsUInt32Number OutFormat, void* Out, int32_t Pixels) {
    cmsHPROFILE in = From.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(From.data(), From.size());
    cmsHPROFILE out = To.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(To.data(), To.size());
    cmsHTRANSFORM t = cmsCreateTransform(in, InFormat, out, OutFormat, INTENT_PERCEPTUAL, 0);
    // The transform no longer needs the profiles, and closing them before the null test frees them
    // on failure too.
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    if (t == nullptr) throw std::runtime_error("cmsCreateTransform");
    cmsDoTransform(t, In, Out, static_cast<cmsUInt32Number>(Pixels));
    cmsDeleteTransform(t);
}

}  // namespace

std::vector<uint8_t> ProPhotoLikeProfile() {
    const cmsCIExyY d50{0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    return RgbProfile(d50, primaries, 1.8);
}

std::vector<uint8_t> AdobeRgbLikeProfile() {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    return RgbProfile(d65, primaries, 2.2);
}

std::vector<uint8_t> LinearGrayProfile() {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    return Saved(profile);
}

std::vector<uint8_t> PrinterCmykProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    TLabPair pair{cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0),
                  cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)};
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    // Has to precede the table tags: lcms2 picks their stored type by the profile's version, and
    // from 4 on writes lutAtoB and lutBtoA.
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());

    cmsPipeline* toLab = TablePipeline(4, 3, 11, InkToLab, &pair);
    cmsPipeline* fromLab = TablePipeline(3, 4, 33, LabToInk, &pair);
    // cmsWriteTag stores a copy, so one pipeline can serve both the perceptual and the
    // colorimetric tag and be freed below.
    for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag}) cmsWriteTag(profile, tag, toLab);
    for (cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag}) cmsWriteTag(profile, tag, fromLab);
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    cmsDeleteTransform(pair.ToLab);
    cmsDeleteTransform(pair.FromLab);
    return Saved(profile);
}

TRgbImage FromSrgb(const TRgbImage& Image, const std::vector<uint8_t>& Profile) {
    TRgbImage out = Image;
    Convert({}, TYPE_RGB_8, Image.Rgb.data(), Profile, TYPE_RGB_8, out.Rgb.data(), Image.Width * Image.Height);
    return out;
}

std::vector<uint8_t> SrgbToCmyk(const TRgbImage& Image, const std::vector<uint8_t>& Profile) {
    std::vector<uint8_t> cmyk(static_cast<size_t>(Image.Width) * Image.Height * 4);
    Convert({}, TYPE_RGB_8, Image.Rgb.data(), Profile, TYPE_CMYK_8, cmyk.data(), Image.Width * Image.Height);
    return cmyk;
}

TRgbImage ToSrgb(const TRgbImage& Image, const std::vector<uint8_t>& Profile) {
    TRgbImage out = Image;
    Convert(Profile, TYPE_RGB_8, Image.Rgb.data(), {}, TYPE_RGB_8, out.Rgb.data(), Image.Width * Image.Height);
    return out;
}

TRgbImage CmykToSrgb(const std::vector<uint8_t>& Samples, int32_t Width, int32_t Height,
                     const std::vector<uint8_t>& Profile, bool Inverted) {
    TRgbImage out{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 3)};
    Convert(Profile, Inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, Samples.data(), {}, TYPE_RGB_8, out.Rgb.data(),
            Width * Height);
    return out;
}
