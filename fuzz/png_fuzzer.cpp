// Arbitrary bytes through TPNGBitmap, with its iCCP and eXIf chunks read and
// applied; what decodes must save and reload unchanged.
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/PNGBitmap.h"

using namespace quenlix;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size >= 24) {
        auto u32 = [&](size_t at) {
            return (uint64_t{Data[at]} << 24) | (uint64_t{Data[at + 1]} << 16) | (uint64_t{Data[at + 2]} << 8) | Data[at + 3];
        };
        if (IsHugePicture(u32(16), u32(20))) return 0;
    }
    return FuzzBitmapClass<TPNGBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
