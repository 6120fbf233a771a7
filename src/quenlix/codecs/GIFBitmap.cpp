#include "quenlix/codecs/GIFBitmap.h"

#include "framework/classes/Exceptions.h"
#include "framework/controls/Screen.h"
#include "quenlix/codecs/GifReader.h"

namespace quenlix {

void TGIFBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    TGifReader reader(Stream);
    TBitmap decoded;
    decoded.SetImage(reader.ReadFirstImage());
    Assign(&decoded);
}

void TGIFBitmap::SaveToStream(TStream&) { throw EInvalidGraphicOperation("Cannot save a picture as GIF"); }

std::unique_ptr<TGraphic> TGIFBitmap::NewOfSameClass() const { return std::make_unique<TGIFBitmap>(); }

}  // namespace quenlix
