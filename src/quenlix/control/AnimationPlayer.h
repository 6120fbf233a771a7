#pragma once
// TAnimationPlayer: plays a picture's frames for a control. It composes each
// frame as its time comes (one one-shot timer of the control per frame: its
// parent's event loop, the backend's for a form), hands it to the control to
// show, and stops after the file's loop count. It holds the composer (the
// canvas) and nothing of the frames already shown.
#include <cstdint>
#include <functional>
#include <memory>

#include "quenlix/framework/backend/Backend.h"
#include "quenlix/framework/controls/Control.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/animation/FrameSequence.h"

namespace quenlix {

class TAnimationPlayer {
public:
    // Shows one composed frame (the control puts it in its picture and paints).
    using TShowFrame = std::function<void(std::shared_ptr<TBitmapImage> Frame)>;

    // Timers is the control whose timers pace the frames.
    TAnimationPlayer(TControl& Timers, TShowFrame Show) : FTimers(Timers), FShow(std::move(Show)) {}
    ~TAnimationPlayer() { Stop(); }
    TAnimationPlayer(const TAnimationPlayer&) = delete;
    TAnimationPlayer& operator=(const TAnimationPlayer&) = delete;

    // Plays Frames from its first frame, which is shown already: the next frame
    // comes after the first's delay. Raises what the composer raises (a
    // sequence that may not play: EInvalidGraphic).
    void Start(std::shared_ptr<const TFrameSequence> Frames);
    // Stops the timer and forgets the frames; the frame shown stays.
    void Stop();
    // Stops the timer and shows frame 0 again, keeping the frames.
    void Rewind();
    // Stops the timer, keeping the frame shown and the frames; Resume starts
    // it again (the whole delay of the frame shown). A control moving to
    // another parent does this, as its timers come from the parent.
    void Pause();
    void Resume();

    const TFrameSequence* Frames() const { return FFrames.get(); }
    // The frame shown, and whether its timer runs.
    int32_t CurrentFrame() const { return FCurrent; }
    bool Running() const { return FTimer != 0; }

private:
    void Schedule();
    void Advance();
    void CancelTimer();

    TControl& FTimers;
    TShowFrame FShow;
    std::shared_ptr<const TFrameSequence> FFrames;
    std::unique_ptr<TFrameComposer> FComposer;
    int32_t FCurrent = 0;
    int32_t FPlays = 0;  // whole runs through the frames completed
    TTimerId FTimer = 0;
};

}  // namespace quenlix
