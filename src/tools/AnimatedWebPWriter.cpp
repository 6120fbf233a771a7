/*
 * Turns bitmaps into one animated WebP held in memory until the end. The first Add creates the
 * encoder and fixes the canvas size; each Add then imports its pixels and hands them over at a
 * running timestamp. Finish closes the timeline, assembles the file and writes it to the stream,
 * so it comes once, after at least one Add.
 */
#include "tools/AnimatedWebPWriter.h"

#include <string>

#include <webp/encode.h>
#include <webp/mux.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/SavedImage.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace {
// The encoder's picture, freed however adding a frame ends.
struct TWebPFramePicture {
    WebPPicture Picture;
    TWebPFramePicture() { WebPPictureInit(&Picture); }
    ~TWebPFramePicture() { WebPPictureFree(&Picture); }
    TWebPFramePicture(const TWebPFramePicture&) = delete;
    TWebPFramePicture& operator=(const TWebPFramePicture&) = delete;
};
}  // namespace

TAnimatedWebPWriter::TAnimatedWebPWriter(bool Lossless, int32_t LoopCount)
    : FLossless(Lossless), FLoopCount(LoopCount) {}

// Deleting a null encoder does nothing, so a writer that never got a frame can be destroyed.
TAnimatedWebPWriter::~TAnimatedWebPWriter() { WebPAnimEncoderDelete(FEncoder); }

void TAnimatedWebPWriter::Add(const TBitmap& Frame, int32_t DelayMs) {
    const TSavedImage saved(Frame, "WebP");
    const TBitmapImage& image = saved.Image();
    // A null encoder marks the first frame. The side limit is tested only here, as later frames
    // must match this size.
    if (!FEncoder) {
        if (image.Width() > WEBP_MAX_DIMENSION || image.Height() > WEBP_MAX_DIMENSION)
            throw EInvalidGraphicOperation("Cannot save as WebP: at most " + std::to_string(WEBP_MAX_DIMENSION) +
                                           " pixels a side");
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options))
            throw EInvalidGraphicOperation("Cannot save as WebP: library version mismatch");
        options.anim_params.loop_count = FLoopCount;
        FWidth = image.Width();
        FHeight = image.Height();
        FEncoder = WebPAnimEncoderNew(FWidth, FHeight, &options);
        if (!FEncoder) throw EOutOfMemory("Out of memory for a WebP encoder");
    }
    if (image.Width() != FWidth || image.Height() != FHeight)
        throw EInvalidGraphicOperation("Cannot save as animated WebP: the frames differ in size");
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw EInvalidGraphicOperation("Cannot save as WebP: library version mismatch");
    // For lossless encoding libwebp reads quality as compression effort, not as fidelity.
    config.quality = TWebPBitmap::LossyQuality;
    if (FLossless) {
        config.lossless = 1;
        // Keeps the colour values under fully transparent pixels, which the encoder may otherwise
        // change.
        config.exact = 1;
    }
    TWebPFramePicture frame;
    WebPPicture& picture = frame.Picture;
    picture.use_argb = 1;
    picture.width = FWidth;
    picture.height = FHeight;
    // Without alpha the fourth byte is ignored and the pixels become opaque.
    const int imported = image.HasAlpha() ? WebPPictureImportBGRA(&picture, image.Bits(), image.Stride())
                                          : WebPPictureImportBGRX(&picture, image.Bits(), image.Stride());
    if (!imported) throw EOutOfMemory("Out of memory for a WebP encoder");
    if (!WebPAnimEncoderAdd(FEncoder, &picture, FTimestamp, &config))
        throw EInvalidGraphicOperation(std::string("Cannot save as WebP: ") + WebPAnimEncoderGetError(FEncoder));
    // The sum of delays so far is the next frame's start: delays 100 and 50 start frames at 0 and
    // 100.
    FTimestamp += DelayMs;
}

void TAnimatedWebPWriter::Finish(TStream& Stream) {
    if (!FEncoder) throw EInvalidGraphicOperation("Cannot save an animation without frames as WebP");
    // A null frame marks the end time, which gives the last frame its duration: 150 - 100 = 50 ms
    // in that example.
    if (!WebPAnimEncoderAdd(FEncoder, nullptr, FTimestamp, nullptr))
        throw EInvalidGraphicOperation(std::string("Cannot save as WebP: ") + WebPAnimEncoderGetError(FEncoder));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(FEncoder, &data)) {
        WebPDataClear(&data);
        throw EInvalidGraphicOperation(std::string("Cannot save as WebP: ") + WebPAnimEncoderGetError(FEncoder));
    }
    try {
        Stream.WriteBuffer(data.bytes, static_cast<int64_t>(data.size));
    } catch (...) {
        // The assembled bytes belong to this method, so they are freed before the stream's
        // exception goes on.
        WebPDataClear(&data);
        throw;
    }
    WebPDataClear(&data);
}
