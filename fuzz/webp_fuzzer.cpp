// Arbitrary bytes through TWebPBitmap, with its ICCP and EXIF chunks read and
// applied; what decodes must save losslessly and reload unchanged.
#include <webp/decode.h>

#include "CodecFuzzCheck.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace {
class TLosslessWebPBitmap : public TWebPBitmap {
public:
    TLosslessWebPBitmap() { SetCompression(TWebPCompression::Lossless); }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    int width = 0, height = 0;
    if (WebPGetInfo(Data, Size, &width, &height) && IsHugePicture(width, height)) return 0;
    return FuzzBitmapClass<TLosslessWebPBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
