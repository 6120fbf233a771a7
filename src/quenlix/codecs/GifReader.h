#pragma once
// TGifReader: giflib's decoder over a TStream, up to the first image: the
// logical screen, the graphic control extension before the image (its
// transparent colour index) and the image's rows, interlaced or not. giflib
// reports failures by return codes, turned here into EInvalidGraphic; a stream
// exception raised inside giflib's read callback is kept and rethrown.
#include <cstdint>
#include <exception>
#include <memory>

#include <gif_lib.h>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

class TGifReader {
public:
    explicit TGifReader(TStream& Stream);
    ~TGifReader();
    TGifReader(const TGifReader&) = delete;
    TGifReader& operator=(const TGifReader&) = delete;

    // Decodes the first image onto the logical screen.
    std::shared_ptr<TBitmapImage> ReadFirstImage();

    // giflib's handle, for readers of the later records (the animation's frames).
    GifFileType* Handle() const { return FGif; }
    // Raises EInvalidGraphic (or the stream's pending exception) when giflib
    // returned GIF_ERROR; What names the step.
    void Check(int Result, const char* What);

private:
    static int ReadData(GifFileType* Gif, GifByteType* Data, int Length);
    [[noreturn]] void Fail(const char* What, int Error);

    TStream& FStream;
    GifFileType* FGif = nullptr;
    std::exception_ptr FPending;
};

}  // namespace quenlix
