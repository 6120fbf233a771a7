// The EXIF orientation reader and writer, and the ICC profile segments: joined
// in sequence order, refused when the set is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/ICCProfileChunks.h"

using namespace quenlix;

namespace {

using TBytes = std::vector<uint8_t>;

// A little-endian EXIF block whose first directory holds Entries (tag, type,
// count, value) in order.
struct TEntry {
    uint16_t Tag, Type;
    uint32_t Count;
    // Sixteen bits are enough for an orientation; the entry's value field is four bytes, and the
    // other two are written as zero.
    uint16_t Value;
};
TBytes LittleEndianExif(const std::vector<TEntry>& Entries) {
    // The offset 8 counts from the 'I' 'I', not from the start of the block, so the directory
    // begins at byte 6 + 8 = 14.
    TBytes b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    // Only the low byte of the entry count is filled in, so Entries can hold at most 255.
    b.push_back(static_cast<uint8_t>(Entries.size()));
    b.push_back(0);
    for (const TEntry& e : Entries) {
        b.insert(b.end(), {static_cast<uint8_t>(e.Tag), static_cast<uint8_t>(e.Tag >> 8), static_cast<uint8_t>(e.Type),
                           static_cast<uint8_t>(e.Type >> 8), static_cast<uint8_t>(e.Count),
                           static_cast<uint8_t>(e.Count >> 8), static_cast<uint8_t>(e.Count >> 16),
                           static_cast<uint8_t>(e.Count >> 24), static_cast<uint8_t>(e.Value),
                           static_cast<uint8_t>(e.Value >> 8), 0, 0});
    }
    // A next-directory offset of 0 ends the chain.
    b.insert(b.end(), {0, 0, 0, 0});
    return b;
}

// For an empty block data() may be null, with a size of 0.
int Read(const TBytes& Block) { return TExifOrientation::Read(Block.data(), Block.size()); }

TEST(ExifOrientation, WrittenBlocksReadBack) {
    for (int o = 1; o <= 8; ++o) EXPECT_EQ(Read(TExifOrientation::Block(o)), o);
}

TEST(ExifOrientation, FindsTheTagAmongOthersInEitherByteOrder) {
    EXPECT_EQ(Read(LittleEndianExif({{0x010F, 2, 6, 0}, {0x0110, 2, 9, 0}, {0x0112, 3, 1, 6}, {0x011A, 5, 1, 0}})), 6);
    EXPECT_EQ(Read(LittleEndianExif({{0x0112, 3, 1, 8}})), 8);
}

// Apart from the malformed headers, the cases cover sizes that invite overruns: the offset
// 0xFFFFFFF0 lies so close to 2^32 that adding to it in 32 bits can wrap to a small number, and a
// count of 65535 entries has no entry bytes behind it.
TEST(ExifOrientation, DamagedOrUnusableBlocksMeanNoOrientation) {
    struct {
        const char* Name;
        TBytes Block;
    } const cases[] = {
        {"no tag", LittleEndianExif({{0x010F, 2, 6, 0}})},
        {"value 0", LittleEndianExif({{0x0112, 3, 1, 0}})},
        {"value 9", LittleEndianExif({{0x0112, 3, 1, 9}})},
        {"LONG type", LittleEndianExif({{0x0112, 4, 1, 6}})},
        {"two values", LittleEndianExif({{0x0112, 3, 2, 6}})},
        {"not EXIF", TBytes{'X', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}},
        {"bad byte order", TBytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'M', 42, 0, 8, 0, 0, 0, 0, 0}},
        {"bad magic", TBytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0}},
        {"directory past the end", TBytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0xFF}},
        {"more entries than bytes", TBytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF}},
        {"empty", TBytes{}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.Block), 0) << c.Name;
}

// A block cut short reads as no orientation until the cut keeps the value
// itself, and is never read past its end (the sanitizer build checks that).
TEST(ExifOrientation, EveryTruncationReadsAsNoneUntilTheValueIsIn) {
    const TBytes whole = LittleEndianExif({{0x010F, 2, 6, 0}, {0x0112, 3, 1, 3}});
    // Signature 6, header 8, entry count 2, first entry 12, second entry's value at 8..10.
    const size_t valueEnd = 6 + 8 + 2 + 12 + 10;
    for (size_t size = 0; size <= whole.size(); ++size) {
        // Each cut is a vector of its own, so a read past its end leaves the allocation; passing
        // whole.data() with a smaller size would hide that from the sanitizer.
        const TBytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // The value occupies bytes 36 and 37, so valueEnd is 38. At size 37 the low byte 3 is
        // present but half the value is missing, which must still give 0; from 38 to the full 44
        // only padding and the next-directory offset are lost.
        EXPECT_EQ(Read(cut), size >= valueEnd ? 3 : 0) << size;
    }
}

// ------------------------------------------------------------------ ICC profile segments

TBytes Profile(size_t Size) {
    TBytes p(Size);
    // Seeding with the size makes a failure repeatable, and varied bytes expose swapped parts that
    // a constant fill would hide.
    std::mt19937 random(static_cast<uint32_t>(Size));
    for (auto& b : p) b = static_cast<uint8_t>(random());
    return p;
}

// Damage shows only in the final result: Profile() comes back empty.
TBytes Joined(const std::vector<TBytes>& Segments) {
    TICCProfileChunks chunks;
    for (const TBytes& s : Segments) chunks.Add(s.data(), s.size());
    return chunks.Profile();
}

TEST(ICCProfileChunks, SplitSegmentsJoinInSequenceOrderWhateverTheirOrder) {
    const size_t max = TICCProfileChunks::MaxChunk;
    // The sizes sit on both sides of the split: max fills one part exactly, max + 1 needs a second
    // part for a single byte, and 3 * max + 5 needs four.
    for (const size_t size : {size_t{1}, size_t{600}, max, max + 1, 3 * max + 5}) {
        const TBytes profile = Profile(size);
        std::vector<TBytes> segments = TICCProfileChunks::Split(profile);
        ASSERT_EQ(segments.size(), (size + max - 1) / max);
        // A JPEG segment's 16-bit length counts its own two bytes as well as the contents.
        for (const TBytes& s : segments) EXPECT_LE(s.size() + 2, 65535u);
        EXPECT_EQ(Joined(segments), profile) << size;
        std::reverse(segments.begin(), segments.end());
        EXPECT_EQ(Joined(segments), profile) << size << ", reversed";
    }
}

TEST(ICCProfileChunks, ADamagedSetGivesNoProfile) {
    const std::vector<TBytes> good = TICCProfileChunks::Split(Profile(2 * TICCProfileChunks::MaxChunk + 10));
    ASSERT_EQ(good.size(), 3u);
    // Every change works on a fresh copy of the good set, so each case has just one kind of
    // damage.
    auto with = [&](const std::function<void(std::vector<TBytes>&)>& Change) {
        std::vector<TBytes> s = good;
        Change(s);
        return Joined(s);
    };
    EXPECT_TRUE(with([](auto& s) { s.erase(s.begin() + 1); }).empty()) << "a part missing";
    // There are still three segments, as the count says, but number 2 comes twice and number 3 is
    // absent, so counting segments is not enough.
    EXPECT_TRUE(with([](auto& s) { s[2] = s[1]; }).empty()) << "a part twice";
    // After the 12-byte signature, byte 12 is the sequence number, starting at 1, and byte 13 the
    // number of parts, here 3.
    EXPECT_TRUE(with([](auto& s) { s[1][13] = 4; }).empty()) << "counts disagree";
    EXPECT_TRUE(with([](auto& s) { s[0][12] = 0; }).empty()) << "sequence 0";
    EXPECT_TRUE(with([](auto& s) { s[0][12] = 5; }).empty()) << "sequence past the count";
    // Thirteen bytes keep the signature and sequence number but lose the count.
    EXPECT_TRUE(with([](auto& s) { s[1].resize(13); }).empty()) << "a header cut short";
    EXPECT_TRUE(with([](auto& s) { s[1][0] = 'X'; }).empty()) << "another APP2 segment in place of a part";
    EXPECT_TRUE(Joined({}).empty());
}

}  // namespace
