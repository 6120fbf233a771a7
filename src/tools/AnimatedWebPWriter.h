#pragma once
// TAnimatedWebPWriter: frames, each with its delay, encoded one at a time by
// libwebp's WebPAnimEncoder (lossy at the WebP bitmap's quality, or lossless)
// into an animated WebP file.
#include <cstdint>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Bitmap.h"

struct WebPAnimEncoder;

class TAnimatedWebPWriter {
public:
    TAnimatedWebPWriter(bool Lossless, int32_t LoopCount);
    ~TAnimatedWebPWriter();
    TAnimatedWebPWriter(const TAnimatedWebPWriter&) = delete;
    TAnimatedWebPWriter& operator=(const TAnimatedWebPWriter&) = delete;

    // The next frame, shown for DelayMs; every frame must have the first's
    // size. Raises EInvalidGraphicOperation.
    void Add(const quenlix::TBitmap& Frame, int32_t DelayMs);
    // Assembles the file and writes it to Stream.
    void Finish(quenlix::TStream& Stream);

private:
    bool FLossless;
    int32_t FLoopCount;
    WebPAnimEncoder* FEncoder = nullptr;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int FTimestamp = 0;
};
