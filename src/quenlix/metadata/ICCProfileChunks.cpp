/*
 * Joins a profile from the segments handed to Add, and cuts one into segments with Split. Add only
 * records the two header bytes and a pointer to the data; the checks across segments wait for
 * Profile, because a gap or a wrong count shows only once the whole set is in.
 */
#include "quenlix/metadata/ICCProfileChunks.h"

#include <algorithm>
#include <cstring>

namespace quenlix {

namespace {

constexpr uint8_t Signature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr size_t HeaderBytes = sizeof Signature + 2;

}  // namespace

bool TICCProfileChunks::IsICCProfile(const uint8_t* Data, size_t Size) {
    return Data != nullptr && Size >= sizeof Signature && std::memcmp(Data, Signature, sizeof Signature) == 0;
}

void TICCProfileChunks::Add(const uint8_t* Data, size_t Size) {
    if (!IsICCProfile(Data, Size)) return;
    // A segment with the signature but without both header bytes spoils the whole set: the flag is
    // not reset, so Profile stays empty from then on.
    if (Size < HeaderBytes) {
        FDamaged = true;
        return;
    }
    FChunks.push_back({Data[12], Data[13], Data + HeaderBytes, Size - HeaderBytes});
}

std::vector<uint8_t> TICCProfileChunks::Profile() const {
    if (FDamaged || FChunks.empty()) return {};
    const int count = FChunks.front().Count;
    // As many chunks as slots, with each number in range and none used twice, means every slot
    // gets filled, so the joining loop below meets no null pointer.
    if (count == 0 || static_cast<size_t>(count) != FChunks.size()) return {};
    std::vector<const TChunk*> ordered(static_cast<size_t>(count), nullptr);
    size_t total = 0;
    for (const TChunk& chunk : FChunks) {
        if (chunk.Count != count || chunk.Sequence < 1 || chunk.Sequence > count) return {};
        const TChunk*& slot = ordered[static_cast<size_t>(chunk.Sequence - 1)];
        if (slot != nullptr) return {};
        slot = &chunk;
        total += chunk.Size;
    }
    std::vector<uint8_t> profile;
    profile.reserve(total);
    for (const TChunk* chunk : ordered) profile.insert(profile.end(), chunk->Data, chunk->Data + chunk->Size);
    return profile;
}

std::vector<std::vector<uint8_t>> TICCProfileChunks::Split(const std::vector<uint8_t>& Profile) {
    std::vector<std::vector<uint8_t>> segments;
    // Rounds up: 65520 bytes make two segments, of 65519 and 1. The count has to fit its single
    // header byte, hence the limit of 255; an empty profile gives no segments.
    const size_t count = (Profile.size() + MaxChunk - 1) / MaxChunk;
    if (count == 0 || count > 255) return segments;
    for (size_t i = 0; i < count; ++i) {
        const size_t first = i * MaxChunk;
        const size_t size = std::min(MaxChunk, Profile.size() - first);
        std::vector<uint8_t> segment(Signature, Signature + sizeof Signature);
        segment.push_back(static_cast<uint8_t>(i + 1));
        segment.push_back(static_cast<uint8_t>(count));
        segment.insert(segment.end(), Profile.begin() + static_cast<std::ptrdiff_t>(first),
                       Profile.begin() + static_cast<std::ptrdiff_t>(first + size));
        segments.push_back(std::move(segment));
    }
    return segments;
}

}  // namespace quenlix
