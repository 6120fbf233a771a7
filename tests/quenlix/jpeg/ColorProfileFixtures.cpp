#include "ColorProfileFixtures.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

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
    cmsFreeToneCurve(curve);
    return Saved(profile);
}

// The printer's inks: the light left after ink I (0..1) of a colour is
// (1 - I)^InkCurve, and black takes it down the same way for all three.
constexpr double InkCurve = 1.6;
constexpr double BlackShare = 0.6;  // of the gray part of a colour printed with black

struct TLabPair {
    cmsHTRANSFORM ToLab;
    cmsHTRANSFORM FromLab;
};

// CMYK (16-bit, 0 no ink) to Lab (16-bit, v4 encoding), through sRGB.
cmsInt32Number InkToLab(const cmsUInt16Number In[], cmsUInt16Number Out[], void* Cargo) {
    const auto* pair = static_cast<const TLabPair*>(Cargo);
    const double k = In[3] / 65535.0;
    double rgb[3];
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
    for (int i = 0; i < 3; ++i) light[i] = std::clamp(rgb[i], 0.0, 1.0);
    // Black for a share of the darkness all three have in common.
    const double gray = std::max({light[0], light[1], light[2]});
    const double kLight = 1 - BlackShare * (1 - gray);  // light black leaves, <= 1
    const double k = 1 - std::pow(kLight, 1 / InkCurve);
    for (int i = 0; i < 3; ++i) {
        const double left = kLight > 0 ? std::min(1.0, light[i] / kLight) : 0;
        Out[i] = static_cast<cmsUInt16Number>(std::lround((1 - std::pow(left, 1 / InkCurve)) * 65535));
    }
    Out[3] = static_cast<cmsUInt16Number>(std::lround(k * 65535));
    return TRUE;
}

cmsHTRANSFORM Transform(const std::vector<uint8_t>& From, cmsUInt32Number InFormat, const std::vector<uint8_t>& To,
                        cmsUInt32Number OutFormat) {
    cmsHPROFILE in = From.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(From.data(), From.size());
    cmsHPROFILE out = To.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(To.data(), To.size());
    cmsHTRANSFORM t = cmsCreateTransform(in, InFormat, out, OutFormat, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    if (t == nullptr) throw std::runtime_error("cmsCreateTransform");
    return t;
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
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());

    cmsPipeline* toLab = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* inkTable = cmsStageAllocCLut16bit(nullptr, 11, 4, 3, nullptr);
    cmsStageSampleCLut16bit(inkTable, InkToLab, &pair, 0);
    // The table between identity curves: the layout a lutAtoB tag stores.
    cmsPipelineInsertStage(toLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(toLab, cmsAT_END, inkTable);
    cmsPipelineInsertStage(toLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipeline* fromLab = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* labTable = cmsStageAllocCLut16bit(nullptr, 33, 3, 4, nullptr);
    cmsStageSampleCLut16bit(labTable, LabToInk, &pair, 0);
    cmsPipelineInsertStage(fromLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(fromLab, cmsAT_END, labTable);
    cmsPipelineInsertStage(fromLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag}) cmsWriteTag(profile, tag, toLab);
    for (cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag}) cmsWriteTag(profile, tag, fromLab);
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    cmsDeleteTransform(pair.ToLab);
    cmsDeleteTransform(pair.FromLab);
    return Saved(profile);
}

TRgbImage FromSrgb(const TRgbImage& Image, const std::vector<uint8_t>& Profile) {
    cmsHTRANSFORM t = Transform({}, TYPE_RGB_8, Profile, TYPE_RGB_8);
    TRgbImage out = Image;
    cmsDoTransform(t, Image.Rgb.data(), out.Rgb.data(), static_cast<cmsUInt32Number>(Image.Width * Image.Height));
    cmsDeleteTransform(t);
    return out;
}

std::vector<uint8_t> SrgbToCmyk(const TRgbImage& Image, const std::vector<uint8_t>& Profile) {
    cmsHTRANSFORM t = Transform({}, TYPE_RGB_8, Profile, TYPE_CMYK_8);
    std::vector<uint8_t> cmyk(static_cast<size_t>(Image.Width) * Image.Height * 4);
    cmsDoTransform(t, Image.Rgb.data(), cmyk.data(), static_cast<cmsUInt32Number>(Image.Width * Image.Height));
    cmsDeleteTransform(t);
    return cmyk;
}

TRgbImage ToSrgb(const TRgbImage& Image, const std::vector<uint8_t>& Profile) {
    cmsHTRANSFORM t = Transform(Profile, TYPE_RGB_8, {}, TYPE_RGB_8);
    TRgbImage out = Image;
    cmsDoTransform(t, Image.Rgb.data(), out.Rgb.data(), static_cast<cmsUInt32Number>(Image.Width * Image.Height));
    cmsDeleteTransform(t);
    return out;
}

TRgbImage CmykToSrgb(const std::vector<uint8_t>& Samples, int32_t Width, int32_t Height,
                     const std::vector<uint8_t>& Profile, bool Inverted) {
    cmsHTRANSFORM t = Transform(Profile, Inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, {}, TYPE_RGB_8);
    TRgbImage out{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 3)};
    cmsDoTransform(t, Samples.data(), out.Rgb.data(), static_cast<cmsUInt32Number>(Width * Height));
    cmsDeleteTransform(t);
    return out;
}
