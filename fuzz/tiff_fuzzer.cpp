// Arbitrary bytes through TTIFFBitmap; what decodes must save and reload unchanged.
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/TIFFBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    return FuzzBitmapClass<TTIFFBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
