#pragma once
// TFrameSequence: the frames of an animated picture as its file states them
// (canvas size, count, delays, loops), shared by every copy of the picture; and
// TFrameComposer, which composes its frames one at a time for one player.
// Frames are never all held: a composer keeps at most its canvas and what the
// format needs to undo a frame, and each frame it hands out is a new image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

/// Composes the frames of one animation, one at a time, for one player.
class QUENLIX_EXPORT TFrameComposer {
public:
    virtual ~TFrameComposer() = default;
    /// Frame Index, fully composed, as a new image of the canvas's size. The next
    /// frame costs one frame's decoding; going back starts again from frame 0.
    /// A frame that cannot be decoded raises EInvalidGraphic.
    virtual std::shared_ptr<TBitmapImage> Compose(int32_t Index) = 0;
};

/// The frames of an animated picture as its file states them, shared by every
/// copy of the picture.
class QUENLIX_EXPORT TFrameSequence : public std::enable_shared_from_this<TFrameSequence> {
public:
    /// Delays under this are shown as DefaultDelay (what browsers do with the 0
    /// and 10 ms delays common in GIF files).
    static constexpr int32_t MinimumDelay = 20;
    /// The delay shown for a delay under MinimumDelay.
    static constexpr int32_t DefaultDelay = 100;
    /// All frames together may cost this many times the largest picture.
    static constexpr int64_t CostFactor = 64;
    /// An animation of more frames does not play (its first frame is shown).
    static constexpr int64_t MaxFrames = 200000;

    virtual ~TFrameSequence() = default;

    /// The canvas width.
    int32_t Width() const { return FWidth; }
    /// The canvas height.
    int32_t Height() const { return FHeight; }
    /// How many frames the file has.
    int32_t FrameCount() const { return static_cast<int32_t>(FDelays.size()); }
    /// Milliseconds frame Index stays shown (MinimumDelay rule applied).
    int32_t FrameDelay(int32_t Index) const;
    /// How many times the whole animation plays; 0 for ever.
    int32_t LoopCount() const { return FLoopCount; }
    /// Empty when the animation may play; else the one line saying why only its
    /// first frame is shown.
    const std::string& Refusal() const { return FRefusal; }
    /// Whether the animation may play (Refusal() is empty).
    bool CanPlay() const { return FRefusal.empty(); }

    /// A composer of its own for one player; raises EInvalidGraphic with the
    /// refusal when the animation may not play.
    std::unique_ptr<TFrameComposer> NewComposer() const;

    /// Frames' delay of Index, or for a still picture (nullptr) 0 for frame 0.
    static int32_t DelayOf(const TFrameSequence* Frames, int32_t Index);
    /// The delay shown for a file's delay in milliseconds.
    static int32_t EffectiveDelay(int64_t Milliseconds);
    /// Why frames of Width x Height, Count of them, may not play (empty: they
    /// may): at most MaxFrames of them, three must fit in the largest picture,
    /// all of them in CostFactor times that. Decoded, when more, counts the pixels decoding
    /// them all takes (a GIF's frame may be larger than its screen).
    static std::string CostRefusal(int32_t Width, int32_t Height, int64_t Count, int64_t Decoded = 0);

protected:
    /// A sequence of Delays (file delays in ms) on a Width x Height canvas.
    TFrameSequence(int32_t Width, int32_t Height, std::vector<int32_t> Delays, int32_t LoopCount,
                   int64_t DecodedPixels = 0);
    /// A new composer of the format's own.
    virtual std::unique_ptr<TFrameComposer> MakeComposer() const = 0;

private:
    int32_t FWidth;
    int32_t FHeight;
    std::vector<int32_t> FDelays;  // file delays in ms, as stored
    int32_t FLoopCount;
    std::string FRefusal;
};

}  // namespace quenlix
