#include "quenlix/color/SrgbTransform.h"

#include <lcms2.h>

#include <algorithm>

#include "quenlix/framework/classes/ParallelFor.h"

namespace quenlix {

namespace {

constexpr int64_t MinPixelsPerThread = 262144;

struct TProfileCloser {
    void operator()(void* Profile) const {
        if (Profile != nullptr) cmsCloseProfile(static_cast<cmsHPROFILE>(Profile));
    }
};
using TProfileHandle = std::unique_ptr<void, TProfileCloser>;

cmsUInt32Number InputFormat(TColorInput Input, int PixelBytes) {
    switch (Input) {
        case TColorInput::Gray:
            // The level is read from the first byte; the other two (or three) are skipped.
            return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(PixelBytes - 1);
        case TColorInput::Rgb: return PixelBytes == 4 ? TYPE_BGRA_8 : TYPE_BGR_8;
        case TColorInput::Cmyk: return TYPE_CMYK_8;
        case TColorInput::CmykInverted: return TYPE_CMYK_8_REV;
    }
    return TYPE_BGR_8;
}

cmsColorSpaceSignature SpaceOf(TColorInput Input) {
    switch (Input) {
        case TColorInput::Gray: return cmsSigGrayData;
        case TColorInput::Rgb: return cmsSigRgbData;
        default: return cmsSigCmykData;
    }
}

const char* SpaceName(TColorInput Input) {
    switch (Input) {
        case TColorInput::Gray: return "gray";
        case TColorInput::Rgb: return "RGB";
        default: return "CMYK";
    }
}

}  // namespace

std::unique_ptr<TSrgbTransform> TSrgbTransform::Create(const std::vector<uint8_t>& Profile, TColorInput Input,
                                                       int PixelBytes, std::string& Why) {
    const TProfileHandle source(cmsOpenProfileFromMem(Profile.data(), static_cast<cmsUInt32Number>(Profile.size())));
    if (!source) {
        Why = "not an ICC profile";
        return nullptr;
    }
    const auto profile = static_cast<cmsHPROFILE>(source.get());
    if (cmsGetColorSpace(profile) != SpaceOf(Input)) {
        Why = std::string("the profile is not for ") + SpaceName(Input) + " data";
        return nullptr;
    }
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    if (kind == cmsSigLinkClass || kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass) {
        Why = "the profile does not describe a device";
        return nullptr;
    }
    const TProfileHandle srgb(cmsCreate_sRGBProfile());
    const cmsUInt32Number output = PixelBytes == 4 ? TYPE_BGRA_8 : TYPE_BGR_8;
    cmsHTRANSFORM transform =
        cmsCreateTransform(profile, InputFormat(Input, PixelBytes), static_cast<cmsHPROFILE>(srgb.get()), output,
                           INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (transform == nullptr) {
        Why = "the profile's tables cannot be used";
        return nullptr;
    }
    return std::unique_ptr<TSrgbTransform>(new TSrgbTransform(transform));
}

TSrgbTransform::~TSrgbTransform() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(FTransform)); }

void TSrgbTransform::Row(const uint8_t* In, uint8_t* Out, int32_t Count) const {
    if (Count > 0) cmsDoTransform(static_cast<cmsHTRANSFORM>(FTransform), In, Out, static_cast<cmsUInt32Number>(Count));
}

void TSrgbTransform::Apply(TBitmapImage& Image) const {
    const int32_t width = Image.Width();
    if (width <= 0 || Image.Height() <= 0) return;
    const auto stride = static_cast<cmsUInt32Number>(Image.Stride());
    ParallelFor(Image.Height(), MinPixelsPerThread / width + 1, [&](int64_t first, int64_t end) {
        uint8_t* rows = Image.ScanLine(static_cast<int32_t>(first));
        cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(FTransform), rows, rows, static_cast<cmsUInt32Number>(width),
                                 static_cast<cmsUInt32Number>(end - first), stride, stride, 0, 0);
    });
}

}  // namespace quenlix
