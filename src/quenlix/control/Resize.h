#pragma once
/// \file
/// Changing a bitmap's size: resizing by the smoothed drawing's resampling,
/// cutting a rectangle out, and the size a picture gets fitted into a box.
#include <cstdint>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

/// Resamples Bitmap to Width x Height with the same rule and bytes as the
/// control's smoothed drawing (Smooth): along each axis made smaller, a pixel
/// is the exact mean of the source pixels it covers, each weighted by the part
/// of it covered (area averaging); along an axis made larger, the bilinear
/// interpolation between the two nearest source pixel centres; an axis of the
/// same size is kept. Colours are weighted by their straight alpha. The result
/// is a 32-bit bitmap, its alpha defined where the source's was; the metadata
/// (EXIF, XMP) stays. A width or height below 1 raises ERangeError, an empty
/// bitmap EInvalidGraphicOperation.
QUENLIX_EXPORT void Resize(TBitmap& Bitmap, int32_t Width, int32_t Height);

/// Keeps only the pixels of Rect (left and top included, right and bottom
/// excluded), in the bitmap's own pixel format, alpha and metadata. A
/// rectangle that is empty or reaches outside the picture raises ERangeError
/// and leaves the bitmap as it was.
QUENLIX_EXPORT void Crop(TBitmap& Bitmap, const TRect& Rect);

/// The size of a Width x Height picture fitted inside BoxWidth x BoxHeight,
/// never enlarged: the side that meets the box equals it, the other is the
/// proportional size rounded to the nearest pixel (halves up), at least 1. A
/// picture that fits already keeps its size. Raises ERangeError for a box or a
/// picture side below 1.
QUENLIX_EXPORT TPoint FitInside(int32_t Width, int32_t Height, int32_t BoxWidth, int32_t BoxHeight);

}  // namespace quenlix
