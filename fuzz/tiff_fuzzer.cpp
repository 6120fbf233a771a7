// Arbitrary bytes through TTIFFBitmap, with the first page's orientation and
// ICC profile read and applied; what decodes must save and reload unchanged.
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/TIFFBitmap.h"

using namespace quenlix;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    return FuzzBitmapClass<TTIFFBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
