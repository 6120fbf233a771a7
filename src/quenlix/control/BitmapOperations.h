#pragma once
/// \file
/// The control's pixel operations on a bitmap of a program's own, without a
/// control: each gives the bytes `TQuenlix`'s operation of the same name
/// gives on a picture holding that bitmap, with the same arithmetic (see the
/// guide, "Operations and their arithmetic").
///
/// Each reads the bitmap as 24-bit blue, green, red pixels, changes them and
/// writes them back in the bitmap's own pixel format (an indexed bitmap
/// becomes 24-bit, as the control makes it). A bitmap sharing its pixels with
/// copies (after `Assign`) gets its own first, so the copies keep theirs. The
/// bitmap's change event does not run, as for pixels written through its
/// handle; the quarter turns, which replace its image, run it. The metadata
/// of a loaded photo stays with the bitmap. A bitmap without pixels is left
/// as it is. Safe on any thread for a bitmap no other thread uses.
#include <array>
#include <cstdint>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Canvas.h"

namespace quenlix {

/// Luma shifted by Value x 1.275 in YUV; 0 does nothing. As `TQuenlix::Brightness`.
QUENLIX_EXPORT void Brightness(TBitmap& Bitmap, int32_t Value);
/// HSV saturation scaled by 1 + Value / 100; 0 does nothing. As `TQuenlix::Saturation`.
QUENLIX_EXPORT void Saturation(TBitmap& Bitmap, int32_t Value);
/// Levels spread from 127 or drawn towards it by Value in per cent; 0 does
/// nothing. As `TQuenlix::AdjustImage(0, Value, 0)` for any other Value.
QUENLIX_EXPORT void Contrast(TBitmap& Bitmap, int32_t Value);
/// Saturation, contrast, then brightness on one read and write (every value 0
/// still reads and writes the pixels). As `TQuenlix::AdjustImage`.
QUENLIX_EXPORT void AdjustImage(TBitmap& Bitmap, int32_t SaturationValue, int32_t ContrastValue,
                                int32_t BrightnessValue);

/// Every pixel to round(0.299 R + 0.587 G + 0.114 B). As `TQuenlix::ToGray`.
QUENLIX_EXPORT void ToGray(TBitmap& Bitmap);
/// Every level to 255 minus itself. As `TQuenlix::Invert`.
QUENLIX_EXPORT void Invert(TBitmap& Bitmap);
/// Rows in reverse order. As `TQuenlix::FlipVertical`.
QUENLIX_EXPORT void FlipVertical(TBitmap& Bitmap);
/// The pixels of each row in reverse order, alpha with them. As `TQuenlix::FlipHorizontal`.
QUENLIX_EXPORT void FlipHorizontal(TBitmap& Bitmap);
/// A quarter turn clockwise: width and height exchange; the bitmap's change
/// event runs. As `TQuenlix::RotateClockwise`.
QUENLIX_EXPORT void RotateClockwise(TBitmap& Bitmap);
/// A quarter turn counter-clockwise. As `TQuenlix::RotateCounterClockwise`.
QUENLIX_EXPORT void RotateCounterClockwise(TBitmap& Bitmap);

/// The pixels of a picture counted into 256 levels.
using THistogram = std::array<int32_t, 256>;

/// The bitmap's pixels counted by level: Mode 1 by brightness (the luma
/// round(0.299 R + 0.587 G + 0.114 B)), 2 by saturation
/// (round((max - min) / max x 255), 0 for black); any other Mode counts
/// nothing. The bitmap is not changed.
QUENLIX_EXPORT THistogram Histogram(const TBitmap& Bitmap, int32_t Mode);
/// Draws the histogram of Mode into the box on TargetCanvas: a green
/// cumulative polygon rising to the box's top at level 255 (Cumulative), or
/// one line per level scaled to the fullest. As `TQuenlix::DrawHistogram`.
QUENLIX_EXPORT void DrawHistogram(const TBitmap& Bitmap, int32_t Mode, bool Cumulative, TCanvas& TargetCanvas,
                                  int32_t BoxLeft, int32_t BoxTop, int32_t BoxWidth, int32_t BoxHeight);

}  // namespace quenlix
