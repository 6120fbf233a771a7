#pragma once
// ICC profiles made with Little CMS's own constructors, and conversions done
// with lcms2 directly on a whole picture, as references for the control's.
#include <cstdint>
#include <vector>

#include "JpegTestSupport.h"

using namespace quenlix;

// RGB with the ProPhoto primaries, D50 white and a 1.8 gamma (a wide gamut).
std::vector<uint8_t> ProPhotoLikeProfile();
// RGB with the Adobe RGB (1998) primaries, D65 white and a 2.2 gamma.
std::vector<uint8_t> AdobeRgbLikeProfile();
// Gray with a linear tone curve.
std::vector<uint8_t> LinearGrayProfile();
// A printer-like CMYK output profile: inks that darken unevenly (a curve per
// ink) and black generation, in lookup tables both ways through Lab.
std::vector<uint8_t> PrinterCmykProfile();

// sRGB pixels (RGB, 3 bytes) converted to the RGB profile's space.
TRgbImage FromSrgb(const TRgbImage& Image, const std::vector<uint8_t>& Profile);
// sRGB pixels to CMYK samples of the profile (4 bytes a pixel, 0 no ink).
std::vector<uint8_t> SrgbToCmyk(const TRgbImage& Image, const std::vector<uint8_t>& Profile);
// The profile's pixels (RGB) or samples (CMYK, 0 no ink; Inverted: 255 no ink)
// to sRGB, perceptual, in one cmsDoTransform.
TRgbImage ToSrgb(const TRgbImage& Image, const std::vector<uint8_t>& Profile);
TRgbImage CmykToSrgb(const std::vector<uint8_t>& Samples, int32_t Width, int32_t Height,
                     const std::vector<uint8_t>& Profile, bool Inverted);
