#pragma once
// The ICC fuzz target's input, shared with the corpus regression test: the
// first byte chooses what the profile is for (gray, RGB, CMYK, inverted CMYK,
// as TColorInput counts them), the rest are APP2 segment contents, each after
// its 2-byte big-endian size.
// The segments are joined as a JPEG load joins them; a profile that comes out
// is made into a transform to sRGB and run on a few pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quenlix/color/SrgbTransform.h"
#include "quenlix/metadata/ICCProfileChunks.h"

using namespace quenlix;

// Whether a transform was made. Never fails otherwise.
inline bool RunICCFuzzInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return false;
    const auto input = static_cast<TColorInput>(Data[0] % 4);
    TICCProfileChunks chunks;
    std::vector<std::vector<uint8_t>> segments;
    for (size_t at = 1; at + 2 <= Size;) {
        const size_t length = static_cast<size_t>(Data[at] << 8 | Data[at + 1]);
        at += 2;
        const size_t take = length < Size - at ? length : Size - at;
        segments.emplace_back(Data + at, Data + at + take);
        at += take;
    }
    for (const auto& s : segments) chunks.Add(s.data(), s.size());
    const std::vector<uint8_t> profile = chunks.Profile();
    if (profile.empty()) return false;
    std::string why;
    const auto transform = TSrgbTransform::Create(profile, input, 4, why);
    if (!transform) return false;
    uint8_t in[64], out[64];
    for (size_t i = 0; i < sizeof in; ++i) in[i] = static_cast<uint8_t>(i * 37);
    transform->Row(in, out, 16);
    return true;
}
