// Arbitrary bytes through TGIFBitmap (read only).
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/GIFBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size >= 10 && IsHugePicture(Data[6] | (Data[7] << 8), Data[8] | (Data[9] << 8))) return 0;
    return FuzzBitmapClass<TGIFBitmap>(Data, Size, TFuzzRoundTrip::None);
}
