#include "tools/AnimationCommands.h"

#include <memory>

#include "quenlix/framework/classes/AtomicFile.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/animation/AnimatedGraphic.h"
#include "tools/AnimatedWebPWriter.h"
#include "tools/OutputFormat.h"
#include "tools/ToolFailure.h"

using namespace quenlix;

void PrintFrames(const std::string& Input, std::ostream& Out, std::ostream& Err) {
    TPicture picture;
    picture.LoadFromFile(Input);
    const auto frames = FramesOf(picture.Graphic());
    const int32_t count = frames ? frames->FrameCount() : 1;
    Out << "frames: " << count << '\n';
    Out << "size: " << picture.Width() << " x " << picture.Height() << '\n';
    Out << "loops: " << (frames ? frames->LoopCount() : 1) << '\n';
    for (int32_t i = 0; i < count; ++i) Out << "frame " << i << ": " << TFrameSequence::DelayOf(frames.get(), i) << " ms\n";
    if (frames && !frames->CanPlay()) Err << "quenlix: " << Input << ": " << frames->Refusal() << '\n';
}

void ChooseFrame(const TToolRequest& Request, TQuenlix& Control) {
    TGraphic* graphic = Control.Picture()->Graphic();
    const auto frames = FramesOf(graphic);
    if (Request.Frame > 0) {
        const int32_t count = frames ? frames->FrameCount() : 1;
        if (Request.Frame >= count)
            throw ERangeError("frame " + std::to_string(Request.Frame) + " asked for, the picture has " +
                              std::to_string(count));
        auto image = frames->NewComposer()->Compose(Request.Frame);
        DropFrames(graphic);
        Control.Picture()->Bitmap()->SetImage(std::move(image));
        return;
    }
    // The bitmap is the first frame already.
    DropFrames(graphic);
}

bool KeepsAnimation(const TToolRequest& Request, const TQuenlix& Control, const std::string& Output, std::ostream& Err) {
    const auto frames = FramesOf(Control.Picture()->Graphic());
    if (!frames || Request.Frame >= 0 || Request.FirstFrame || LowerExtension(Output) != ".webp")
        return false;
    if (!frames->CanPlay()) {
        Err << "quenlix: " << frames->Refusal() << ": the first frame is written\n";
        return false;
    }
    return true;
}

void WriteAnimatedWebP(const TToolRequest& Request, TQuenlix& Control, const std::function<void(TQuenlix&)>& Apply,
                       const std::string& Output) {
    const auto frames = FramesOf(Control.Picture()->Graphic());
    auto composer = frames->NewComposer();
    TAnimatedWebPWriter writer(Request.Lossless, frames->LoopCount());
    for (int32_t i = 0; i < frames->FrameCount(); ++i) {
        // Each frame becomes the control's still picture, so the operations see
        // it exactly as they see a single picture; one frame is held at a time.
        TBitmap frame;
        frame.SetImage(composer->Compose(i));
        Control.Picture()->SetGraphic(&frame);
        Apply(Control);
        writer.Add(*Control.Picture()->Bitmap(), frames->FrameDelay(i));
    }
    try {
        WriteFileAtomically(Output, [&](TStream& Stream) { writer.Finish(Stream); });
    } catch (const Exception& e) {
        throw TToolFailure(Output + ": " + e.Message());
    }
}
