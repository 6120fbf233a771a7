/*
 * Scans a GIF once to learn what playing it takes: delays, number of plays, need for alpha and the
 * pixels to decode. Read walks the file with TGifRecords and packs the result into a TGifFrames.
 * MakeComposer then creates the TGifComposer that does the drawing from the same bytes.
 */
#include "quenlix/animation/GifFrames.h"

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/animation/GifComposer.h"
#include "quenlix/animation/GifRecords.h"
#include "quenlix/codecs/ByteSpanStream.h"
#include "quenlix/codecs/GifReader.h"

namespace quenlix {

TGifFrames::TGifFrames(std::shared_ptr<const std::vector<uint8_t>> Data, int32_t Width, int32_t Height,
                       std::vector<int32_t> Delays, int32_t LoopCount, bool HasAlpha, int64_t DecodedPixels)
    : TFrameSequence(Width, Height, std::move(Delays), LoopCount, DecodedPixels), FData(std::move(Data)), FHasAlpha(HasAlpha) {}

std::shared_ptr<const TGifFrames> TGifFrames::Read(std::shared_ptr<const std::vector<uint8_t>> Data, int32_t Width,
                                                   int32_t Height) {
    std::vector<int32_t> delays;
    bool hasAlpha = false;
    int32_t loops = -1;
    int64_t decoded = 0;  // every frame's own rectangle, which is decoded whole
    try {
        TByteSpanStream stream(*Data);
        TGifReader reader(stream);
        TGifRecords records(reader);
        TGifFrameControl control;
        while (records.NextImage(control)) {
            const GifImageDesc& desc = reader.Handle()->Image;
            const bool covers = desc.Left <= 0 && desc.Top <= 0 && desc.Left + desc.Width >= Width &&
                                desc.Top + desc.Height >= Height;
            // Throws if the pixel data is cut short, before the delay is added, so a broken frame
            // is not counted.
            records.SkipPixels();
            records.ForgetImages();
            hasAlpha = hasAlpha || control.Transparent >= 0 || !covers;
            decoded += int64_t{desc.Width > 0 ? desc.Width : 0} * (desc.Height > 0 ? desc.Height : 0);
            delays.push_back(control.DelayMs);
            // Noted after each frame, so that a count already read survives an exception further
            // on.
            loops = records.LoopCount();
        }
        // A loop extension may also stand after the last image.
        loops = records.LoopCount();
    } catch (const EInvalidGraphic&) {
        // A damaged or cut tail: the frames read whole still play.
    }
    if (delays.size() < 2) return nullptr;
    // The count in the file is how often the animation repeats after playing once.
    const int32_t plays = loops < 0 ? 1 : loops == 0 ? 0 : loops + 1;
    // A count of 3 in the file gives 4 plays, no count gives 1, and 0 stays 0.
    return std::make_shared<TGifFrames>(std::move(Data), Width, Height, std::move(delays), plays, hasAlpha, decoded);
}

std::unique_ptr<TFrameComposer> TGifFrames::MakeComposer() const {
    // The composer shares ownership, so the frames outlive their other users; shared_from_this
    // needs an object already held by a shared_ptr, as Read makes it.
    return std::make_unique<TGifComposer>(std::static_pointer_cast<const TGifFrames>(shared_from_this()));
}

}  // namespace quenlix
