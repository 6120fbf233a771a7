// Arbitrary bytes through TPNGBitmap, with its iCCP and eXIf chunks read and
// applied; what decodes must save and reload unchanged.
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/PNGBitmap.h"

using namespace quenlix;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    return FuzzBitmapClass<TPNGBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
