// Arbitrary bytes through THEIFBitmap (HEIC and AVIF alike), with colour
// profiles and nclx primaries applied. No round trip: an x265 encode of every
// decoded input brought the runs down to a few inputs a second, and the
// writers are tested on their own.
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/HEIFBitmap.h"

using namespace quenlix;

// The lowered picture limits keep the decodes small.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    return FuzzBitmapClass<THEIFBitmap>(Data, Size, TFuzzRoundTrip::None);
}
