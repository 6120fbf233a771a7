/*
 * Turns WebP data into the bitmap's image and back. Loading checks the header, then decodes a
 * still picture or composes the first frame of an animation; either way the result is built in a
 * local bitmap and handed over only at the end, so a decoding failure leaves the old picture and
 * frames in place. Saving encodes into memory first and writes to the stream afterwards, with
 * metadata added when it is wanted. FFrames is set only for animations of more than one frame and
 * is shared, not copied, between bitmaps.
 */
#include "quenlix/codecs/WebPBitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <webp/decode.h>
#include <webp/encode.h>

#include "quenlix/control/LoadTarget.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/animation/WebPFrames.h"
#include "quenlix/codecs/SavedImage.h"
#include "quenlix/codecs/StreamBytes.h"
#include "quenlix/codecs/WebPMetadata.h"
#include "quenlix/codecs/WebPMetadataWriter.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

namespace {

// The encoder's picture and its output in memory, freed however saving ends.
struct TWebPEncoding {
    WebPPicture Picture;
    WebPMemoryWriter Output;
    // Both structures are initialised before anything can fail, so the destructor may free them on
    // every path.
    TWebPEncoding() {
        WebPPictureInit(&Picture);
        WebPMemoryWriterInit(&Output);
    }
    ~TWebPEncoding() {
        WebPPictureFree(&Picture);
        WebPMemoryWriterClear(&Output);
    }
    TWebPEncoding(const TWebPEncoding&) = delete;
    TWebPEncoding& operator=(const TWebPEncoding&) = delete;
};

// Decodes Data scaled by libwebp to Image's size, straight into Image. With
// alpha, libwebp scales premultiplied colours, so that transparent pixels lend
// none (as the smoothed drawing weighs them); they are made straight again here.
bool DecodeScaled(const std::vector<uint8_t>& Data, bool Alpha, TBitmapImage& Image) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.use_scaling = 1;
    config.options.scaled_width = Image.Width();
    config.options.scaled_height = Image.Height();
    config.output.colorspace = Alpha ? MODE_bgrA : MODE_BGRA;
    // The output goes into Image's own buffer, so freeing the decoder's buffer below leaves the
    // pixels alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = Image.Bits();
    config.output.u.RGBA.stride = Image.Stride();
    config.output.u.RGBA.size = Image.SizeInBytes();
    const VP8StatusCode status = WebPDecode(Data.data(), Data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return false;
    if (Alpha) {
        for (int32_t y = 0; y < Image.Height(); ++y) {
            uint8_t* p = Image.ScanLine(y);
            for (int32_t x = 0; x < Image.Width(); ++x, p += 4) {
                const unsigned a = p[3];
                if (a == 255) continue;
                // Rounded to nearest: a colour of 64 with alpha 128 gives (16320 + 64) / 128 =
                // 128. The cap guards the byte against a colour above its alpha, and alpha 0 skips
                // the division.
                for (int c = 0; c < 3; ++c) p[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
            }
        }
    }
    return true;
}

}  // namespace

void TWebPBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    const TPhotoFixes fixes = TPhotoFixes::FromSettings();
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadRemainingBytes(Stream));
    const std::vector<uint8_t>& data = *bytes;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK)
        throw EInvalidGraphic("Invalid WebP file: its header cannot be read");
    if (features.has_animation) {
        LoadAnimation(std::move(bytes), fixes);
        return;
    }
    TBitmapImage::CheckSize(features.width, features.height);
    const TPhotoMetadata metadata = ReadWebPMetadata(data.data(), data.size());
    // A sized load lets libwebp scale while it decodes, to no less than the size it ends at.
    int reduction = 1;
    if (TLoadTarget* target = CurrentLoadTarget()) {
        reduction = target->Reduce(features.width, features.height, fixes.Orients() ? metadata.Orientation : 0);
        // A lossy picture with alpha is scaled in YUV, its colours not weighted by
        // their alpha: transparent pixels would tint the edges. It is decoded whole.
        if (features.has_alpha && features.format != 2) reduction = 1;
    }
    // Divided upwards, so no side falls to 0: 1001 pixels reduced by 4 give 1004 / 4 = 251.
    auto image = std::make_shared<TBitmapImage>((features.width + reduction - 1) / reduction,
                                                (features.height + reduction - 1) / reduction, pfDevice);
    if (!(reduction == 1 ? WebPDecodeBGRAInto(data.data(), data.size(), image->Bits(), image->SizeInBytes(),
                                              image->Stride()) != nullptr
                         : DecodeScaled(data, features.has_alpha, *image)))
        throw EInvalidGraphic("Invalid WebP file: its picture cannot be decoded");
    if (features.has_alpha) {
        image->SetAlphaFormat(afDefined);
    } else {
        // The decoder writes 255 there; the device format's fourth byte is 0.
        for (int32_t y = 0; y < image->Height(); ++y) {
            uint8_t* p = image->ScanLine(y) + 3;
            for (int32_t x = 0; x < image->Width(); ++x, p += 4) *p = 0;
        }
    }
    TBitmap decoded;
    // Apply gets the metadata as read, orientation and profile included, while the bitmap keeps
    // only what Kept returns.
    decoded.SetImage(fixes.Apply(std::move(image), metadata, TColorInput::Rgb));
    decoded.SetMetadata(fixes.Kept(metadata));
    FFrames.reset();
    TBitmap::Assign(&decoded);
}

void TWebPBitmap::LoadAnimation(std::shared_ptr<const std::vector<uint8_t>> Data, const TPhotoFixes& Fixes) {
    // Read while Data is still held here; the next statement moves it away.
    TPhotoMetadata metadata = ReadWebPMetadata(Data->data(), Data->size());
    auto frames = TWebPFrames::Read(std::move(Data), Fixes, metadata);
    TBitmap decoded;
    decoded.SetImage(ComposeWebPFrame(*frames, 0));
    decoded.SetMetadata(Fixes.Kept(metadata));
    // The frames first: the change event's listeners (a playing control) look at them.
    if (frames->FrameCount() > 1) FFrames = std::move(frames);
    else FFrames.reset();
    // Named outright as the base class's Assign: the override here would take the frames from its
    // source, and decoded, a plain TBitmap, has none, so those just stored would be lost.
    TBitmap::Assign(&decoded);
}

void TWebPBitmap::SaveToStream(TStream& Stream) {
    const TSavedImage saved(*this, "WebP");
    const TBitmapImage& image = saved.Image();
    if (image.Width() > WEBP_MAX_DIMENSION || image.Height() > WEBP_MAX_DIMENSION)
        throw EInvalidGraphicOperation("Cannot save as WebP: at most " + std::to_string(WEBP_MAX_DIMENSION) +
                                       " pixels a side");
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw EInvalidGraphicOperation("Cannot save as WebP: library version mismatch");
    // With lossless set, libwebp takes quality as compression effort, not as loss.
    config.quality = static_cast<float>(FQuality);
    if (FCompression == TWebPCompression::Lossless) {
        config.lossless = 1;
        // Colours under fully transparent pixels are kept, so decoding gives back every byte.
        config.exact = 1;
    }
    TWebPEncoding encoding;
    WebPPicture& picture = encoding.Picture;
    // Set before the import, which fills the ARGB or the YUV planes according to it; lossless
    // coding works from ARGB.
    picture.use_argb = 1;
    picture.width = image.Width();
    picture.height = image.Height();
    // An image without alpha has 0 in its fourth byte; imported as BGRA it would come out fully
    // transparent, so BGRX ignores that byte.
    const int imported = image.HasAlpha() ? WebPPictureImportBGRA(&picture, image.Bits(), image.Stride())
                                          : WebPPictureImportBGRX(&picture, image.Bits(), image.Stride());
    if (!imported) throw EOutOfMemory("Out of memory for a WebP encoder");
    // The writer appends to whatever custom_ptr names, so the two belong together and Output must
    // stay in place while encoding.
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &encoding.Output;
    if (!WebPEncode(&config, &picture))
        throw EInvalidGraphicOperation("Cannot save as WebP (encoder error " + std::to_string(picture.error_code) + ")");
    // Encoding is done by now, so an error above has left the stream unwritten.
    if (SavesMetadata()) {
        WriteWebPWithMetadata(Stream, encoding.Output.mem, encoding.Output.size, Metadata());
        return;
    }
    Stream.WriteBuffer(encoding.Output.mem, static_cast<int64_t>(encoding.Output.size));
}

int32_t TWebPBitmap::FrameDelay(int32_t Index) const { return TFrameSequence::DelayOf(FFrames.get(), Index); }

void TWebPBitmap::Assign(const TPersistent* Source) {
    TBitmap::Assign(Source);
    const auto* webp = dynamic_cast<const TWebPBitmap*>(Source);
    // Another kind of source fails the cast and leaves a still picture. The base copy comes first,
    // so if it throws the frames stay as they were.
    FFrames = webp ? webp->FFrames : nullptr;
}

// 0 becomes 1 and 150 becomes 100, so the encoder gets a quality within its range.
void TWebPBitmap::SetQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

void TWebPBitmap::ApplySaveOptions(const TSaveOptions& Options) {
    TBitmap::ApplySaveOptions(Options);
    SetQuality(Options.Quality);
    SetCompression(Options.Lossless ? TWebPCompression::Lossless : TWebPCompression::Lossy);
}

// The new bitmap takes over the save settings but no pixels, frames or metadata.
std::unique_ptr<TGraphic> TWebPBitmap::NewOfSameClass() const {
    auto copy = std::make_unique<TWebPBitmap>();
    copy->SetCompression(FCompression);
    copy->SetQuality(FQuality);
    return copy;
}

}  // namespace quenlix
