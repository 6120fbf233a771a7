// Arbitrary bytes through TGIFBitmap (read only), every frame of an animation composed.
#include "AnimationFuzzCheck.h"
#include "CodecFuzzCheck.h"
#include "quenlix/codecs/GIFBitmap.h"

using namespace quenlix;

namespace {
// The logical screen, or the first image descriptor right after the global
// colour table (the common layout), declaring more pixels than fuzzing wants.
bool DeclaresHugePicture(const uint8_t* Data, size_t Size) {
    auto u16 = [&](size_t at) { return static_cast<uint64_t>(Data[at] | (Data[at + 1] << 8)); };
    if (Size < 13) return false;
    if (IsHugePicture(u16(6), u16(8))) return true;
    size_t at = 13 + ((Data[10] & 0x80) != 0 ? 3u * (2u << (Data[10] & 7)) : 0u);
    while (at + 1 < Size && Data[at] == 0x21) {  // extensions: label, then sub-blocks
        at += 2;
        while (at < Size && Data[at] != 0) at += Data[at] + 1u;
        ++at;
    }
    return at + 9 <= Size && Data[at] == 0x2C && IsHugePicture(u16(at + 5), u16(at + 7));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (DeclaresHugePicture(Data, Size)) return 0;
    FuzzEveryFrame<TGIFBitmap>(Data, Size);
    return FuzzBitmapClass<TGIFBitmap>(Data, Size, TFuzzRoundTrip::None);
}
