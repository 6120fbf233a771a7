#pragma once
// Smooth resampling for drawing a picture at another size. Each axis on its own:
// drawn smaller, a destination pixel is the mean of the source pixels it covers,
// each weighted by the part of it covered (area averaging); drawn larger, it is
// interpolated bilinearly between the two nearest source pixel centres; at the
// same size, the source pixel. Colours are weighted by their straight alpha, so
// transparent pixels lend no colour to their neighbours.
//
// The plain formula, for destination pixel (x, y) with per-axis integer weights
// wx(i), wy(k) (box: the overlap of [x * SW, (x + 1) * SW) with [i * DW,
// (i + 1) * DW); bilinear: 2 DW minus the distance to the sample, in units of
// 1 / (2 DW)):
//   A = sum wx wy a,  colour = round(sum wx wy a c / A) (0 when A is 0),
//   alpha = round(A / sum wx wy)
// with round half up, all in exact integers. SmoothStretch gives those bytes,
// one axis at a time: for each destination row, the weighted sums of its
// source rows down every column (32-bit, vector kernels), then each pixel's
// horizontal taps over those sums (64-bit), then the quotients. The plain
// per-pixel form is SmoothStretchReference.
#include <cstdint>
#include <memory>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Types.h"

namespace quenlix {

/// The weights of one destination index along one axis.
struct TAxisTap {
    int32_t Source;
    uint32_t Weight;
};
struct TAxisTaps {
    std::vector<int32_t> Start;   ///< Start[d] .. Start[d + 1]: the taps of destination index d
    std::vector<TAxisTap> Taps;
    uint32_t Total = 1;           ///< the sum of every index's weights
};
/// The taps of every destination index from First to First + Count - 1, for a
/// source of SourceSize resampled to DestSize.
TAxisTaps AxisTaps(int32_t SourceSize, int32_t DestSize, int32_t First, int32_t Count);

/// The part Part (destination coordinates inside 0, 0, DestWidth, DestHeight) of
/// Source resampled to DestWidth x DestHeight: a 32-bit image of Part's size,
/// alpha defined where the source has alpha.
std::unique_ptr<TBitmapImage> SmoothStretch(const TBitmapImage& Source, int32_t DestWidth, int32_t DestHeight,
                                            const TRect& Part);

/// How many times SmoothStretch has run on the calling thread (the tests check
/// which thread does the work).
uint64_t SmoothStretchRunsOnThisThread();

}  // namespace quenlix
