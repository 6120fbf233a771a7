/*
 * Holds an animation's size, delays and loop count, and decides once, on construction, whether it
 * may play. The constructor stores the outcome of CostRefusal as text, empty for yes, and
 * NewComposer tests it before turning to the format's MakeComposer. Delays are kept as given and
 * adjusted only when FrameDelay is asked for one.
 */
#include "quenlix/animation/FrameSequence.h"

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/PictureLimits.h"

namespace quenlix {

TFrameSequence::TFrameSequence(int32_t Width, int32_t Height, std::vector<int32_t> Delays, int32_t LoopCount,
                               int64_t DecodedPixels)
    : FWidth(Width), FHeight(Height), FDelays(std::move(Delays)), FLoopCount(LoopCount) {
    // Takes the count from FDelays, as Delays has been moved from by now.
    FRefusal = CostRefusal(FWidth, FHeight, static_cast<int64_t>(FDelays.size()), DecodedPixels);
}

int32_t TFrameSequence::FrameDelay(int32_t Index) const {
    if (Index < 0 || Index >= FrameCount()) throw ERangeError("Frame index out of range: " + std::to_string(Index));
    return EffectiveDelay(FDelays[static_cast<size_t>(Index)]);
}

int32_t TFrameSequence::DelayOf(const TFrameSequence* Frames, int32_t Index) {
    if (Frames) return Frames->FrameDelay(Index);
    if (Index != 0) throw ERangeError("Frame index out of range: " + std::to_string(Index));
    return 0;
}

std::unique_ptr<TFrameComposer> TFrameSequence::NewComposer() const {
    if (!CanPlay()) throw EInvalidGraphic(FRefusal);
    return MakeComposer();
}

int32_t TFrameSequence::EffectiveDelay(int64_t Milliseconds) {
    // 19 becomes 100 while 20 stays 20; zero and negative delays become 100 too.
    if (Milliseconds < MinimumDelay) return DefaultDelay;
    return Milliseconds > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Milliseconds);
}

std::string TFrameSequence::CostRefusal(int32_t Width, int32_t Height, int64_t Count, int64_t Decoded) {
    const int64_t frame = int64_t{Width} * Height;
    const int64_t limit = TPictureLimits::MaxPixels();
    const std::string size = std::to_string(Width) + " x " + std::to_string(Height);
    if (Count > MaxFrames)
        return "Animation not played: " + std::to_string(Count) + " frames, more than the " +
               std::to_string(MaxFrames) + " an animation may have";
    // With a limit of 300 pixels, 10 x 10 frames just pass here (300 is not more than 300), and
    // the 64 * 300 = 19200 below allows 192 of them but refuses 193.
    if (frame * 3 > limit)
        return "Animation not played: three frames of " + size + " exceed the largest picture (" +
               std::to_string(limit) + " pixels)";
    // frame <= limit / 3, so the product stays far below overflow for any count an int holds.
    if (frame * Count > limit * CostFactor || Decoded > limit * CostFactor)
        return "Animation not played: " + std::to_string(Count) + " frames of " + size + " exceed " +
               std::to_string(CostFactor) + " times the largest picture (" + std::to_string(limit) + " pixels)";
    return {};
}

}  // namespace quenlix
