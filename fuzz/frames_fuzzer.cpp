// Arbitrary bytes through the frame headers' reader (quenlix frames): it
// raises the library's own exception or gives a size within the limits and,
// for an animation, a delay for every frame. Where a GIF or WebP load of the
// same bytes succeeds too, both count the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "quenlix/animation/FrameHeaders.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/PictureLimits.h"

using namespace quenlix;

namespace {

// The frames a load of Data counts (1 for a still), or -1 when it fails.
template <class TBitmapClass>
int32_t LoadedFrames(const uint8_t* Data, size_t Size) {
    try {
        TMemoryStream stream;
        stream.WriteBuffer(Data, static_cast<int64_t>(Size));
        stream.SetPosition(0);
        TBitmapClass bitmap;
        bitmap.LoadFromStream(stream);
        return bitmap.FrameCount();
    } catch (const Exception&) {
        return -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Small pictures only, so a load of the same bytes stays cheap.
    TPictureLimits::SetMaxPixels(int64_t{1} << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::optional<TFrameHeaders> headers;
    try {
        headers = ReadFrameHeaders(std::make_shared<const std::vector<uint8_t>>(Data, Data + Size));
    } catch (const Exception&) {
        return 0;
    }
    if (!headers) return 0;
    if (headers->Width <= 0 || headers->Height <= 0 ||
        int64_t{headers->Width} * headers->Height > TPictureLimits::MaxPixels())
        std::abort();
    const TFrameSequence* frames = headers->Frames.get();
    const int32_t count = frames ? frames->FrameCount() : 1;
    if (frames) {
        if (count < 2) std::abort();
        if (count <= TFrameSequence::MaxFrames)
            for (int32_t i = 0; i < count; ++i)
                if (frames->FrameDelay(i) < TFrameSequence::MinimumDelay) std::abort();
    }
    const bool gif = Size >= 4 && Data[0] == 'G';
    const int32_t loaded = gif ? LoadedFrames<TGIFBitmap>(Data, Size) : LoadedFrames<TWebPBitmap>(Data, Size);
    if (loaded >= 0 && loaded != count) std::abort();
    return 0;
}
