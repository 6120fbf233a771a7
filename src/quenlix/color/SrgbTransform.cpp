/*
 * Turns a profile's bytes into a Little CMS transform to sRGB and runs it over rows or whole
 * images. Create checks the profile before building the transform, then probes the result with a
 * few colours, since Little CMS accepts some profiles that flatten every picture. The finished
 * object owns the transform and frees it in its destructor. Row and Apply only read the handle, so
 * several threads may use one object at once.
 */
#include "quenlix/color/SrgbTransform.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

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
        // The pixel size decides how many bytes are skipped: 3-byte pixels skip 2 after the level,
        // 4-byte pixels skip 3.
        case TColorInput::Gray:
            // The level is read from the first byte; the other two (or three) are skipped.
            return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(PixelBytes - 1);
        case TColorInput::Rgb: return PixelBytes == 4 ? TYPE_BGRA_8 : TYPE_BGR_8;
        case TColorInput::Cmyk: return TYPE_CMYK_8;
        // The reversed format reads 255 as no ink and 0 as full ink.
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

// Why a profile's matrix and curves cannot describe the colours: colourants
// whose matrix has no inverse (all zero, say), or a tone curve that gives one
// value for every input. lcms2 builds a transform from such a profile all the
// same, which turns every picture one colour. Empty when they can.
std::string Degenerate(cmsHPROFILE Profile, TColorInput Input) {
    // cmsReadTag returns pointers that the profile owns, so nothing is freed here. A profile
    // lacking one of the colourants, such as one built on tables, skips the matrix test.
    if (Input == TColorInput::Rgb) {
        const auto* r = static_cast<const cmsCIEXYZ*>(cmsReadTag(Profile, cmsSigRedColorantTag));
        const auto* g = static_cast<const cmsCIEXYZ*>(cmsReadTag(Profile, cmsSigGreenColorantTag));
        const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(Profile, cmsSigBlueColorantTag));
        if (r != nullptr && g != nullptr && b != nullptr) {
            // The determinant of the matrix with the three colourants as columns; it is 0 when,
            // for example, two colourants are equal.
            const double determinant = r->X * (g->Y * b->Z - b->Y * g->Z) - g->X * (r->Y * b->Z - b->Y * r->Z) +
                                       b->X * (r->Y * g->Z - g->Y * r->Z);
            // Written as a negated "greater than" so that a NaN determinant is refused too, as
            // every comparison with NaN is false.
            if (!(std::fabs(determinant) > 1e-9)) return "its colourant matrix cannot be inverted";
        }
    }
    // The red, green and blue curves of an RGB profile, the gray one of a gray profile.
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag, cmsSigGrayTRCTag};
    // The range picks entries of the list above: 3 to 4 for gray, 0 to 3 for RGB, and an empty
    // range for CMYK, which has no such curves to test.
    const size_t first = Input == TColorInput::Gray ? 3 : 0;
    const size_t end = Input == TColorInput::Gray ? 4 : Input == TColorInput::Rgb ? 3 : 0;
    for (size_t i = first; i < end; ++i) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(Profile, curves[i]));
        if (curve != nullptr && cmsEvalToneCurve16(curve, 0) == cmsEvalToneCurve16(curve, 0xFFFF))
            return "its tone curve gives one value for every level";
    }
    return {};
}

// Whether Transform gives one colour for black, white, the primaries and a
// gray: what any profile the checks above miss (tables, not a matrix) would
// do if it were as degenerate.
bool MapsEverythingToOne(cmsHTRANSFORM Transform, TColorInput Input, int PixelBytes) {
    // CMYK is not probed: its pixels have four ink channels, which these three-value colours do
    // not describe.
    if (Input != TColorInput::Rgb && Input != TColorInput::Gray) return false;
    constexpr int Probes = 6;
    const uint8_t colours[Probes][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}};
    // Sized for the larger pixel of 4 bytes; with 3-byte pixels the tail stays unused.
    std::array<uint8_t, Probes * 4> in{}, out{};
    // Gray input takes the middle value of each probe, giving the levels 0, 255, 0, 255, 0 and
    // 128, so black and white are both tried.
    for (int i = 0; i < Probes; ++i)
        for (int c = 0; c < 3; ++c) in[static_cast<size_t>(i * PixelBytes + c)] = colours[i][Input == TColorInput::Gray ? 1 : c];
    cmsDoTransform(Transform, in.data(), out.data(), Probes);
    // Only the three colour bytes are compared with the first probe's, as the transform does not
    // write the fourth. One difference is enough to accept the profile.
    for (int i = 1; i < Probes; ++i)
        if (std::memcmp(&out[static_cast<size_t>(i * PixelBytes)], out.data(), 3) != 0) return false;
    return true;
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
    // The colour space must match the samples, because the input format chosen below fixes how
    // many channels are read from each pixel.
    if (cmsGetColorSpace(profile) != SpaceOf(Input)) {
        Why = std::string("the profile is not for ") + SpaceName(Input) + " data";
        return nullptr;
    }
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    // Link, abstract and named colour profiles do not relate a device's samples to a colour space,
    // so they cannot serve as the source here.
    if (kind == cmsSigLinkClass || kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass) {
        Why = "the profile does not describe a device";
        return nullptr;
    }
    if (std::string flaw = Degenerate(profile, Input); !flaw.empty()) {
        Why = std::move(flaw);
        return nullptr;
    }
    const TProfileHandle srgb(cmsCreate_sRGBProfile());
    const cmsUInt32Number output = PixelBytes == 4 ? TYPE_BGRA_8 : TYPE_BGR_8;
    // Both profiles may be closed once the transform exists, so their handles can end with this
    // function.
    cmsHTRANSFORM transform =
        cmsCreateTransform(profile, InputFormat(Input, PixelBytes), static_cast<cmsHPROFILE>(srgb.get()), output,
                           INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (transform == nullptr) {
        Why = "the profile's tables cannot be used";
        return nullptr;
    }
    if (MapsEverythingToOne(transform, Input, PixelBytes)) {
        // No object owns the transform yet, so it has to be deleted by hand on this path.
        cmsDeleteTransform(transform);
        Why = "it gives every colour the same value";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. From here the destructor frees
    // the transform.
    return std::unique_ptr<TSrgbTransform>(new TSrgbTransform(transform));
}

TSrgbTransform::~TSrgbTransform() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(FTransform)); }

void TSrgbTransform::Row(const uint8_t* In, uint8_t* Out, int32_t Count) const {
    // A negative count would become a huge unsigned one in the cast, so it is stopped here along
    // with zero.
    if (Count > 0) cmsDoTransform(static_cast<cmsHTRANSFORM>(FTransform), In, Out, static_cast<cmsUInt32Number>(Count));
}

void TSrgbTransform::Apply(TBitmapImage& Image) const {
    const int32_t width = Image.Width();
    // Also keeps a zero width from reaching the division below.
    if (width <= 0 || Image.Height() <= 0) return;
    const auto stride = static_cast<cmsUInt32Number>(Image.Stride());
    // Turns the pixel minimum into rows: a width of 1000 gives 262 + 1 = 263 rows. The added 1
    // keeps the figure above zero for images wider than the minimum.
    ParallelFor(Image.Height(), MinPixelsPerThread / width + 1, [&](int64_t first, int64_t end) {
        uint8_t* rows = Image.ScanLine(static_cast<int32_t>(first));
        // Converts the whole band in one call, stepping by the stride from row to row, so padding
        // at the row ends is not converted. Input and output are the same memory, which works
        // because both have the same pixel size.
        cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(FTransform), rows, rows, static_cast<cmsUInt32Number>(width),
                                 static_cast<cmsUInt32Number>(end - first), stride, stride, 0, 0);
    });
}

}  // namespace quenlix
