/*
 * Steps through a frame sequence with one-shot timers: Schedule waits out the current frame's
 * delay, then Advance composes the next frame, schedules again and shows it. A zero FTimer means
 * that nothing is pending.
 */
#include "quenlix/control/AnimationPlayer.h"

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

void TAnimationPlayer::Start(std::shared_ptr<const TFrameSequence> Frames) {
    Stop();
    // The composer is made before any state is set, so if this raises, the player stays stopped
    // and empty.
    FComposer = Frames->NewComposer();
    FFrames = std::move(Frames);
    FCurrent = 0;
    FPlays = 0;
    Schedule();
}

void TAnimationPlayer::Stop() {
    CancelTimer();
    FComposer.reset();
    FFrames.reset();
}

void TAnimationPlayer::Rewind() {
    CancelTimer();
    if (!FComposer || FCurrent == 0) return;
    FCurrent = 0;
    FPlays = 0;
    FShow(FComposer->Compose(0));
}

void TAnimationPlayer::Pause() { CancelTimer(); }

void TAnimationPlayer::Resume() {
    if (FComposer && FTimer == 0) Schedule();
}

void TAnimationPlayer::CancelTimer() {
    if (FTimer != 0) FTimers.StopTimer(FTimer);
    FTimer = 0;
}

void TAnimationPlayer::Schedule() {
    FTimer = FTimers.StartTimer(FFrames->FrameDelay(FCurrent), [this] {
        FTimer = 0;
        Advance();
    });
}

void TAnimationPlayer::Advance() {
    int32_t next = FCurrent + 1;
    if (next == FFrames->FrameCount()) {
        // With a loop count of 2, the second wrap returns without a new timer; a count of 0
        // repeats without end.
        ++FPlays;
        // The last frame of the last run stays.
        if (FFrames->LoopCount() != 0 && FPlays >= FFrames->LoopCount()) return;
        next = 0;
    }
    std::shared_ptr<TBitmapImage> frame;
    try {
        frame = FComposer->Compose(next);
    } catch (const Exception&) {
        // A frame that cannot be decoded ends the play on the frame shown.
        return;
    }
    FCurrent = next;
    // The timer is set before the frame is shown, so a Stop or Pause from within FShow cancels it.
    Schedule();
    FShow(std::move(frame));
}

}  // namespace quenlix
