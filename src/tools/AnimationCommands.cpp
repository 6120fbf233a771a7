#include "tools/AnimationCommands.h"

#include <memory>
#include <optional>
#include <vector>

#include "quenlix/framework/classes/AtomicFile.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/animation/AnimatedGraphic.h"
#include "quenlix/animation/FrameHeaders.h"
#include "quenlix/codecs/StreamBytes.h"
#include "quenlix/framework/classes/Stream.h"
#include "tools/AnimatedWebPWriter.h"
#include "tools/OutputFormat.h"
#include "tools/ToolFailure.h"

using namespace quenlix;

void PrintFrames(const std::string& Input, std::ostream& Out, std::ostream& Err) {
    // GIF and WebP from their headers, no frame decoded; other formats loaded.
    std::optional<TFrameHeaders> headers;
    {
        TFileStream file(Input, fmOpenRead);
        headers = ReadFrameHeaders(std::make_shared<const std::vector<uint8_t>>(ReadRemainingBytes(file)));
    }
    if (!headers) {
        TPicture picture;
        picture.LoadFromFile(Input);
        headers = TFrameHeaders{picture.Width(), picture.Height(), FramesOf(picture.Graphic())};
    }
    const TFrameSequence* frames = headers->Frames.get();
    const int32_t count = frames ? frames->FrameCount() : 1;
    Out << "frames: " << count << '\n';
    Out << "size: " << headers->Width << " x " << headers->Height << '\n';
    Out << "loops: " << (frames ? frames->LoopCount() : 1) << '\n';
    // Past the frames an animation may have, their delays were not read.
    if (count <= TFrameSequence::MaxFrames)
        for (int32_t i = 0; i < count; ++i) Out << "frame " << i << ": " << TFrameSequence::DelayOf(frames, i) << " ms\n";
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

namespace {
// An animation kept as WebP is composed and encoded frame by frame, each the
// whole canvas: the canvas times the frames is the work. Past this many times
// the largest picture (2^30 pixels by default) only the first frame is written.
constexpr int64_t ReencodingFactor = 4;
}  // namespace

bool KeepsAnimation(const TToolRequest& Request, const TQuenlix& Control, const std::string& Output, std::ostream& Err) {
    const auto frames = FramesOf(Control.Picture()->Graphic());
    if (!frames || Request.Frame >= 0 || Request.FirstFrame || LowerExtension(Output) != ".webp")
        return false;
    if (!frames->CanPlay()) {
        Err << "quenlix: " << frames->Refusal() << ": the first frame is written\n";
        return false;
    }
    const int64_t pixels = int64_t{frames->Width()} * frames->Height() * frames->FrameCount();
    const int64_t budget = ReencodingFactor * TPictureLimits::MaxPixels();
    if (pixels > budget) {
        Err << "quenlix: " << frames->FrameCount() << " frames of " << frames->Width() << " x " << frames->Height()
            << " are more than the " << budget
            << " pixels an animation may have to encode: the first frame is written\n";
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
