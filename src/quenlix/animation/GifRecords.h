#pragma once
// Reading a GIF's records from one image to the next: the graphic control
// extension that precedes an image (delay, disposal, transparent index) and
// the NETSCAPE2.0 loop count, with the other extensions skipped.
#include <cstdint>

#include "quenlix/codecs/GifReader.h"

namespace quenlix {

// How a frame leaves the screen before the next one is drawn.
enum class TGifDisposal : uint8_t {
    Keep,        // 0 (unspecified) and 1: the frame stays
    Background,  // 2: its rectangle becomes transparent
    Previous,    // 3: its rectangle goes back to what it was before the frame
};

struct TGifFrameControl {
    int32_t DelayMs = 0;
    TGifDisposal Disposal = TGifDisposal::Keep;
    int Transparent = -1;  // the transparent colour index, or -1
};

class TGifRecords {
public:
    explicit TGifRecords(TGifReader& Reader) : FReader(Reader) {}

    // Reads the records up to the next image's descriptor (read too, into
    // giflib's Image) and returns true, with that image's control; false at
    // the file's terminator.
    bool NextImage(TGifFrameControl& Control);
    // Skips the current image's pixel data without decoding it.
    void SkipPixels();
    // Frees giflib's copy of the images read so far (it keeps one record per
    // image), so that a long animation costs no memory per frame.
    void ForgetImages();

    // The NETSCAPE2.0 loop count seen so far: -1 when none, 0 for ever.
    int32_t LoopCount() const { return FLoopCount; }

private:
    TGifReader& FReader;
    int32_t FLoopCount = -1;
};

}  // namespace quenlix
