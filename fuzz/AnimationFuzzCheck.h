// Composes every frame of an animated picture once more under a lowered
// picture limit, so the frame reading and composition are fuzzed too: every
// frame must come out at the animation's size, or raise the library's own
// exception. The cost rule (three frames within the limit, all within 64
// times it) bounds the work per input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/animation/FrameSequence.h"

template <class TBitmapClass>
void FuzzEveryFrame(const uint8_t* Data, size_t Size) {
    using namespace quenlix;
    const int64_t previous = TPictureLimits::MaxPixels();
    TPictureLimits::SetMaxPixels(int64_t{1} << 16);
    try {
        TMemoryStream stream;
        stream.WriteBuffer(Data, static_cast<int64_t>(Size));
        stream.SetPosition(0);
        TBitmapClass bitmap;
        bitmap.LoadFromStream(stream);
        if (const auto frames = bitmap.Frames(); frames && frames->CanPlay()) {
            auto composer = frames->NewComposer();
            for (int32_t i = 0; i < frames->FrameCount(); ++i) {
                const auto frame = composer->Compose(i);
                if (frame->Width() != bitmap.Width() || frame->Height() != bitmap.Height()) std::abort();
                (void)frames->FrameDelay(i);
            }
            composer->Compose(0);  // going back starts again
        }
    } catch (const Exception&) {
    }
    TPictureLimits::SetMaxPixels(previous);
}
