#pragma once
// Runs a row-by-row pixel pass over a bitmap image with the result that reading
// it into the 24-bit pixel buffer, the pass and writing it back would have,
// without the buffer of the whole picture: each core reads a strip of a few
// rows into a small 24-bit buffer that stays in the processor's cache, runs the
// pass on it and writes the strip back. On a large photo this moves about half
// the bytes of the whole-picture round trip.
//
// Only for images of 24 or 32 bits per pixel, whose rows convert straight to
// and from the buffer's format. The pass must work on any whole rows (its
// result on a row may not depend on other rows) and may run on several threads
// at once. Nothing here throws once a strip has been written back.
#include <functional>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/control/PixelBuffer.h"
#include "quenlix/framework/gdi/DibStride.h"

namespace quenlix {

class TStripPass {
public:
    using TRowPass = std::function<void(const TPixelView& Strip)>;

    // Whether the image's rows convert straight to and from 24 bits.
    static bool Supports(const TBitmapImage* Image);
    // The buffer's row size for a picture Width pixels wide.
    static int32_t RowBytesFor(int32_t Width) { return static_cast<int32_t>(DibStride(Width, 24)); }

    // Reads, runs Pass, writes back (a 32-bit image gets X = 0, as the buffer's
    // write-back gives it; one with alpha keeps its alpha).
    static void Apply(TBitmapImage& Image, const TRowPass& Pass);
    // Reads and runs Pass; the image is left alone.
    static void Read(const TBitmapImage& Image, const TRowPass& Pass);
    // Exchanges the rows top for bottom, as a vertical flip of the buffer and its
    // write-back do.
    static void FlipVertical(TBitmapImage& Image);
};

}  // namespace quenlix
