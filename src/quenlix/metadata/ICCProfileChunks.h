#pragma once
// An ICC profile carried in JPEG APP2 segments: each segment holds
// "ICC_PROFILE", a zero byte, its sequence number (from 1), the number of
// segments, and its part of the profile. Parts are joined in sequence order,
// whatever order the segments came in; a set with a part missing, doubled or
// out of range, or with segments that disagree on the count, gives no profile.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenlix {

class TICCProfileChunks {
public:
    // Most profile bytes one segment carries (a segment is at most 65535 bytes
    // with its 2-byte length and the 14-byte header).
    static constexpr size_t MaxChunk = 65519;

    static bool IsICCProfile(const uint8_t* Data, size_t Size);
    // Takes the contents of one APP2 segment (not copied: they must outlive
    // this object); others are ignored.
    void Add(const uint8_t* Data, size_t Size);
    // The joined profile, or empty.
    std::vector<uint8_t> Profile() const;

    // The APP2 contents that carry Profile, in order.
    static std::vector<std::vector<uint8_t>> Split(const std::vector<uint8_t>& Profile);

private:
    struct TChunk {
        int Sequence;
        int Count;
        const uint8_t* Data;
        size_t Size;
    };
    std::vector<TChunk> FChunks;
    bool FDamaged = false;
};

}  // namespace quenlix
