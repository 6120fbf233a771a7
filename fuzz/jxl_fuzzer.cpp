// Arbitrary bytes through TJXLBitmap, with the orientation field and the
// colour encoding applied; what decodes must save losslessly and reload
// unchanged.
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/JXLBitmap.h"

using namespace quenlix;

namespace {

class TLosslessJXLBitmap : public TJXLBitmap {
public:
    TLosslessJXLBitmap() { SetLossless(true); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    return FuzzBitmapClass<TLosslessJXLBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
