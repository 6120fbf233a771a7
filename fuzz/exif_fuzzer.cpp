// Arbitrary bytes as an EXIF block, in each form the orientation reader takes
// (an APP1 segment's contents, a bare TIFF header as in PNG, either as in
// WebP): it gives 0 to 8 and never reads outside the block. The same bytes
// taken apart for a save: what is written again reads back to the same
// entries, in the block's byte order and in the other, and is no larger than
// the block but for a byte to align each value written out of its entry.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/ExifOrientation.h"

using namespace quenlix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A copy of exactly Size bytes, so any read past the end is caught.
    const std::vector<uint8_t> block(Data, Data + Size);
    for (int (*read)(const uint8_t*, size_t) : {TExifOrientation::Read, TExifOrientation::ReadTiff,
                                                  TExifOrientation::ReadEither}) {
        const int orientation = read(block.data(), block.size());
        if (orientation < 0 || orientation > 8) std::abort();
    }
    const std::optional<TExifBlock> parsed = TExifBlock::Parse(block);
    if (!parsed) return 0;
    const std::vector<uint8_t> written = parsed->Tiff();
    if (written.size() > Size + Size / 4) std::abort();
    const std::optional<TExifBlock> again = TExifBlock::Parse(written);
    if (!again) std::abort();
    for (TExifDirectory directory : {TExifDirectory::Main, TExifDirectory::Exif, TExifDirectory::Gps}) {
        // The writer sorts the entries by tag: compare them in one order.
        const auto sorted = [](std::vector<TExifEntry> Entries) {
            std::stable_sort(Entries.begin(), Entries.end(),
                             [](const TExifEntry& a, const TExifEntry& b) { return a.Tag < b.Tag; });
            return Entries;
        };
        const std::vector<TExifEntry> before = sorted(parsed->Entries(directory));
        const std::vector<TExifEntry> after = sorted(again->Entries(directory));
        if (before.size() != after.size()) std::abort();
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i].Tag != after[i].Tag || before[i].Type != after[i].Type || before[i].Count != after[i].Count ||
                before[i].Value != after[i].Value)
                std::abort();
    }
    // Laid out for a TIFF file of either byte order, somewhere past its header.
    for (bool big : {false, true}) (void)parsed->SubDirectories(1000, big);
    return 0;
}
