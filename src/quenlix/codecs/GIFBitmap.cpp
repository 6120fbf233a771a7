#include "quenlix/codecs/GIFBitmap.h"

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/animation/GifFrames.h"
#include "quenlix/codecs/ByteSpanStream.h"
#include "quenlix/codecs/GifReader.h"
#include "quenlix/codecs/StreamBytes.h"

namespace quenlix {

void TGIFBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    // The bytes are kept for the frames after the first, decoded as they are shown.
    auto data = std::make_shared<const std::vector<uint8_t>>(ReadRemainingBytes(Stream));
    TByteSpanStream bytes(*data);
    TGifReader reader(bytes);
    TBitmap decoded;
    decoded.SetImage(reader.ReadFirstImage());
    auto frames = TGifFrames::Read(std::move(data), decoded.Width(), decoded.Height());
    // The frames first: the change event's listeners (a playing control) look at them.
    FFrames = std::move(frames);
    TBitmap::Assign(&decoded);
}

void TGIFBitmap::SaveToStream(TStream&) { throw EInvalidGraphicOperation("Cannot save a picture as GIF"); }

std::unique_ptr<TGraphic> TGIFBitmap::NewOfSameClass() const { return std::make_unique<TGIFBitmap>(); }

int32_t TGIFBitmap::FrameDelay(int32_t Index) const { return TFrameSequence::DelayOf(FFrames.get(), Index); }

void TGIFBitmap::Assign(const TPersistent* Source) {
    TBitmap::Assign(Source);
    const auto* gif = dynamic_cast<const TGIFBitmap*>(Source);
    FFrames = gif ? gif->FFrames : nullptr;
}

}  // namespace quenlix
