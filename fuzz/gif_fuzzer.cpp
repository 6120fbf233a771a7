// Arbitrary bytes through TGIFBitmap (read only), every frame of an animation composed.
#include "AnimationFuzzCheck.h"
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/GIFBitmap.h"

using namespace quenlix;

// Above the screen rule's 2^22 pixels, so that the rule is reached.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LowerPictureLimitsForFuzzing(int64_t{1} << 24);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzEveryFrame<TGIFBitmap>(Data, Size);
    return FuzzBitmapClass<TGIFBitmap>(Data, Size, TFuzzRoundTrip::None);
}
