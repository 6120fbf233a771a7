#pragma once
// The plain form of SmoothStretch: each destination pixel summed from its
// weighted taps on its own, in 64-bit integers. SmoothStretch runs it where
// the separable path's 32-bit column sums could overflow (alpha-weighted
// pictures enlarged to more than 33025 rows), and the tests hold the
// separable path to its bytes.
#include <memory>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

/// The same pixels as SmoothStretch, by the plain per-pixel sums.
std::unique_ptr<TBitmapImage> SmoothStretchReference(const TBitmapImage& Source, int32_t DestWidth,
                                                     int32_t DestHeight, const TRect& Part);

}  // namespace quenlix
