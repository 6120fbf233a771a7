#pragma once
// Runs a pixel pass over a bitmap with the result of the control's pixel
// access buffer: the bitmap read as 24-bit bottom-up rows of blue, green and
// red, the pass run on them and, to write, the rows written back into the
// bitmap in its own format. The one way the control's pixel operations and
// the free functions of BitmapOperations.h reach the pixels, so both give the
// same bytes.
//
// A bitmap of 24 or 32 bits per pixel is worked a strip at a time
// (StripPass.h); any other through one buffer of the whole picture, read and
// written as LockBits and UnlockBits do: an indexed bitmap becomes 24-bit on
// the write-back, since its colour table holds few of the new colours. The
// bitmap's change event does not run, as for pixels written through its
// handle; a bitmap sharing its image with copies gets its own first.
#include <cstdint>
#include <functional>

#include "quenlix/control/PixelBuffer.h"
#include "quenlix/framework/gdi/GdiTypes.h"

namespace quenlix {

class TBitmap;

// The sizes of a bitmap's 24-bit buffer, as LockBits sets the buffer fields.
struct TPixelBufferSizes {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowBytes = 0;  // a multiple of 4
    int32_t InfoSize = 0;  // the header, with a colour table for depths the buffer keeps
    int32_t BitsSize = 0;  // RowBytes x Height; 0 for a bitmap without pixels
};

class TBitmapPass {
public:
    using TRowPass = std::function<void(const TPixelView& View)>;

    static TPixelBufferSizes BufferSizes(const TBitmap& Bitmap);
    // Fills Info (InfoSize bytes) with the buffer's header and Bits (BitsSize
    // bytes) with the bitmap's rows in the buffer's form.
    static void ReadBuffer(const TBitmap& Bitmap, void* Info, uint8_t* Bits);
    // Writes a buffer of Width x Height pixels described by Info into Target;
    // when Target is Bitmap's own indexed image, Bitmap takes the buffer whole
    // as its new 24-bit pixels.
    static void WriteBuffer(TBitmap& Bitmap, HBITMAP Target, const BITMAPINFOHEADER* Info, const uint8_t* Bits,
                            int32_t Width, int32_t Height);

    // Reads, runs Pass and writes back. Pass may run on several threads at
    // once, each on whole rows of its own. A failure to get the memory leaves
    // the bitmap as it was.
    static void Write(TBitmap& Bitmap, const TRowPass& Pass);
    // Reads and runs Pass; the bitmap is left alone.
    static void Read(const TBitmap& Bitmap, const TRowPass& Pass);
};

}  // namespace quenlix
