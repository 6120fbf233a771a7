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

#include "framework/classes/Stream.h"
#include "framework/graphics/BitmapImage.h"

namespace quenlix {

class TGifReader {
public:
    explicit TGifReader(TStream& Stream);
    ~TGifReader();
    TGifReader(const TGifReader&) = delete;
    TGifReader& operator=(const TGifReader&) = delete;

    // Decodes the first image onto the logical screen.
    std::shared_ptr<TBitmapImage> ReadFirstImage();

private:
    static int ReadData(GifFileType* Gif, GifByteType* Data, int Length);
    [[noreturn]] void Fail(const char* What, int Error);
    void Check(int Result, const char* What);

    TStream& FStream;
    GifFileType* FGif = nullptr;
    std::exception_ptr FPending;
};

}  // namespace quenlix
