#pragma once
// A conversion from a picture's embedded ICC profile to sRGB with Little CMS
// (perceptual intent; matrix profiles without perceptual tables fall back to
// relative colorimetric, as lcms2 does). Output pixels are blue, green, red,
// with a fourth byte left as it is for 4-byte pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/color/ColorInput.h"

namespace quenlix {

class TSrgbTransform {
public:
    // The transform for samples of kind Input into pixels of PixelBytes (3 or
    // 4); nullptr, with the reason in Why, when the profile cannot be used
    // for them (not a profile, another colour space, no usable tables, a
    // colourant matrix without an inverse or curves that give every level one
    // value: a profile that would turn every picture one colour).
    static std::unique_ptr<TSrgbTransform> Create(const std::vector<uint8_t>& Profile, TColorInput Input,
                                                  int PixelBytes, std::string& Why);
    ~TSrgbTransform();
    TSrgbTransform(const TSrgbTransform&) = delete;
    TSrgbTransform& operator=(const TSrgbTransform&) = delete;

    // Count pixels from In to Out. Gray and RGB input is laid out as the
    // output (blue, green, red and perhaps a fourth byte; gray in every one of
    // the three) and may be converted in place; CMYK input has 4 bytes a pixel.
    void Row(const uint8_t* In, uint8_t* Out, int32_t Count) const;
    // Every row of a 24- or 32-bit image holding gray or RGB input, in place,
    // the rows split over the cores. The image's depth must match PixelBytes.
    void Apply(TBitmapImage& Image) const;

private:
    explicit TSrgbTransform(void* Transform) : FTransform(Transform) {}
    void* FTransform;  // cmsHTRANSFORM; made without the one-pixel cache, so threads can share it
};

}  // namespace quenlix
