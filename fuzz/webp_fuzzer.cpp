// Arbitrary bytes through TWebPBitmap, with its ICCP and EXIF chunks read and
// applied; what decodes must save losslessly and reload unchanged (unless it
// is an animation's canvas larger than a still WebP may be). Every frame of an
// animation is composed.
#include "AnimationFuzzCheck.h"
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/WebPBitmap.h"

#include <webp/encode.h>

using namespace quenlix;

namespace {
class TLosslessWebPBitmap : public TWebPBitmap {
public:
    TLosslessWebPBitmap() { SetCompression(TWebPCompression::Lossless); }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzEveryFrame<TWebPBitmap>(Data, Size);
    return FuzzBitmapClass<TLosslessWebPBitmap>(Data, Size, TFuzzRoundTrip::Lossless, WEBP_MAX_DIMENSION);
}
