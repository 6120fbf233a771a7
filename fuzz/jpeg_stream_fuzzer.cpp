// Arbitrary bytes through TJPEGBitmap::LoadFromStream, with the EXIF orientation
// and ICC profile applied (so their segments are read and used), checked as
// CodecFuzzCheck.h checks every picture format; JPEG is lossy, so whatever loads
// must save and load again at the same size.
#include <cstdint>

#include "CodecFuzzCheck.h"
#include "JpegFuzzLimits.h"
#include "quenlix/jpeg/JPEGBitmap.h"

using namespace quenlix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    LowerJpegLimitsForFuzzing();
    TJPEGBitmap::SetApplyOrientation(true);
    TJPEGBitmap::SetApplyColorProfile(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    return FuzzBitmapClass<TJPEGBitmap>(Data, Size, TFuzzRoundTrip::SameSize);
}
