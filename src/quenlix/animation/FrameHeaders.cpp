/*
 * Tells GIF and WebP data apart by their leading bytes and gathers the canvas size and frames.
 * ReadFrameHeaders picks the branch: the GIF one settles the size from the first image before it
 * hands the data to TGifFrames, the WebP one turns to TWebPFrames only when the header flags an
 * animation. Data must not be null, as it is dereferenced at once.
 */
#include "quenlix/animation/FrameHeaders.h"

#include <cstring>

#include <webp/decode.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/animation/GifFrames.h"
#include "quenlix/animation/GifRecords.h"
#include "quenlix/animation/WebPFrames.h"
#include "quenlix/codecs/ByteSpanStream.h"
#include "quenlix/codecs/GifReader.h"
#include "quenlix/codecs/GifScreenRule.h"
#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

namespace {

bool StartsWith(const std::vector<uint8_t>& Data, const char* Signature, size_t Offset = 0) {
    const size_t size = std::strlen(Signature);
    // The length test comes first so that memcmp does not read past the end of short data.
    return Data.size() >= Offset + size && std::memcmp(Data.data() + Offset, Signature, size) == 0;
}

// The size a GIF load gives its picture: the screen, or the first image
// alone when the screen is left empty.
TFrameHeaders GifHeaders(std::shared_ptr<const std::vector<uint8_t>> Data) {
    TFrameHeaders headers;
    {
        // Stream and reader work on *Data, so they end with this block, before Data is moved away.
        TByteSpanStream stream(*Data);
        TGifReader reader(stream);
        TGifRecords records(reader);
        TGifFrameControl control;
        if (!records.NextImage(control)) throw EInvalidGraphic("Invalid GIF file: it holds no image");
        const GifFileType* gif = reader.Handle();
        const GifImageDesc& desc = gif->Image;
        // Both sides must be positive for the screen to count: a 0 x 50 screen with a 20 x 10
        // image gives 20 x 10.
        headers.Width = gif->SWidth > 0 && gif->SHeight > 0 ? gif->SWidth : desc.Width;
        headers.Height = gif->SWidth > 0 && gif->SHeight > 0 ? gif->SHeight : desc.Height;
        TBitmapImage::CheckSize(headers.Width, headers.Height);
        if (desc.Width <= 0 || desc.Height <= 0) throw EInvalidGraphic("Invalid GIF file: the image is empty");
        TGifScreenRule::Check(headers.Width, headers.Height, int64_t{desc.Width} * desc.Height);
    }
    headers.Frames = TGifFrames::Read(std::move(Data), headers.Width, headers.Height);
    return headers;
}

TFrameHeaders WebPHeaders(std::shared_ptr<const std::vector<uint8_t>> Data) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(Data->data(), Data->size(), &features) != VP8_STATUS_OK)
        throw EInvalidGraphic("Invalid WebP file: its header cannot be read");
    TFrameHeaders headers;
    if (!features.has_animation) {
        TBitmapImage::CheckSize(features.width, features.height);
        headers.Width = features.width;
        headers.Height = features.height;
        return headers;
    }
    auto frames = TWebPFrames::Read(std::move(Data), TPhotoFixes(TOrientationUse::AsStored, TProfileUse::Ignore), {});
    headers.Width = frames->Width();
    headers.Height = frames->Height();
    // An animation of a single frame counts as a still picture, so Frames stays null; the size was
    // taken above, before the move.
    if (frames->FrameCount() > 1) headers.Frames = std::move(frames);
    return headers;
}

}  // namespace

std::optional<TFrameHeaders> ReadFrameHeaders(std::shared_ptr<const std::vector<uint8_t>> Data) {
    if (StartsWith(*Data, "GIF8")) return GifHeaders(std::move(Data));
    // Bytes 4 to 7 hold the RIFF size, which varies from file to file, so they are not compared.
    if (StartsWith(*Data, "RIFF") && StartsWith(*Data, "WEBP", 8)) return WebPHeaders(std::move(Data));
    return std::nullopt;
}

}  // namespace quenlix
