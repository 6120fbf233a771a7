/*
 * Takes an EXIF block apart into lists of entries and lays them out again as fresh TIFF
 * directories. Parse copies the input, walks the directories from the header through
 * ReadDirectory, and leaves entries whose values are views into that copy, still in the source
 * byte order. Tiff and SubDirectories feed the same lists to a TWriter, which sorts entries,
 * writes shared values once, swaps bytes if the target order differs and fills in child offsets
 * afterwards. LaidOutSize predicts the result of Tiff, so that Parse can refuse a block that would
 * swell.
 */
#include "quenlix/metadata/ExifBlock.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "quenlix/metadata/ExifOrientation.h"

namespace quenlix {

namespace {

constexpr uint16_t ExifPointer = 0x8769;
constexpr uint16_t GpsPointer = 0x8825;
constexpr uint16_t InteropPointer = 0xA005;
constexpr uint16_t ShortType = 3;
constexpr size_t EntryBytes = 12;

// Bytes per value of a TIFF field type; 0 for types this reader does not know.
size_t TypeSize(uint16_t Type) {
    switch (Type) {
        case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
        case 3: case 8: return 2;                  // SHORT, SSHORT
        case 4: case 9: case 11: case 13: return 4;  // LONG, SLONG, FLOAT, IFD
        case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
        default: return 0;
    }
}

// The unit a value's bytes are swapped in when the byte order changes.
size_t SwapUnit(uint16_t Type) {
    // A RATIONAL takes 8 bytes but is two 32-bit numbers, so it is swapped in units of 4, while a
    // DOUBLE is swapped as one unit of 8. Types of single bytes, UNDEFINED among them, keep their
    // order.
    switch (Type) {
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: case 5: case 10: return 4;
        case 12: return 8;
        default: return 1;
    }
}

class TReader {
public:
    TReader(const uint8_t* Data, size_t Size, bool BigEndian) : FData(Data), FSize(Size), FBig(BigEndian) {}
    // Subtracting after the first test keeps the sum Offset + Count from wrapping round. With
    // FSize 100, Offset 98 and Count 4, only 2 bytes remain, so the answer is false. U16, U32 and
    // At check nothing themselves; callers ask here first or know the range otherwise.
    bool Has(size_t Offset, size_t Count) const { return Offset <= FSize && FSize - Offset >= Count; }
    uint16_t U16(size_t At) const {
        const uint8_t* p = FData + At;
        return FBig ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }
    uint32_t U32(size_t At) const {
        return FBig ? (uint32_t{U16(At)} << 16 | U16(At + 2)) : (uint32_t{U16(At + 2)} << 16 | U16(At));
    }
    const uint8_t* At(size_t Offset) const { return FData + Offset; }

private:
    const uint8_t* FData;
    size_t FSize;
    bool FBig;
};

// Reads the directory at Offset; pointer entries are left out of Entries and
// reported through Pointers. False when any part of it is out of the block.
bool ReadDirectory(const TReader& Bytes, size_t Offset, std::vector<TExifEntry>& Entries,
                   std::vector<std::pair<uint16_t, uint32_t>>& Pointers) {
    if (!Bytes.Has(Offset, 2)) return false;
    const uint16_t count = Bytes.U16(Offset);
    // Covers the whole table at once, so the fixed fields of each entry can be read in the loop
    // without another check.
    if (!Bytes.Has(Offset + 2, size_t{count} * EntryBytes)) return false;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = Offset + 2 + i * EntryBytes;
        TExifEntry e;
        e.Tag = Bytes.U16(entry);
        e.Type = Bytes.U16(entry + 2);
        e.Count = Bytes.U32(entry + 4);
        // Recognised by tag alone, whatever the type, and the value field is taken as an offset.
        // This holds in each directory: an interoperability pointer in the main directory is taken
        // out of the entries too, and Parse does not follow it there.
        if (e.Tag == ExifPointer || e.Tag == GpsPointer || e.Tag == InteropPointer) {
            Pointers.emplace_back(e.Tag, Bytes.U32(entry + 8));
            continue;
        }
        const size_t unit = TypeSize(e.Type);
        if (unit == 0) continue;
        // Matters where size_t has 32 bits: the product below could wrap to a small size and pass
        // the range check.
        if (e.Count > SIZE_MAX / unit) return false;
        const size_t size = unit * e.Count;
        // TIFF keeps a value of up to 4 bytes in the entry itself and otherwise stores its offset
        // there. Two SHORTs (4 bytes) sit at entry + 8; three (6 bytes) are found through the
        // offset.
        const size_t at = size <= 4 ? entry + 8 : Bytes.U32(entry + 8);
        if (!Bytes.Has(at, size)) return false;
        e.Value = TExifBytes(Bytes.At(at), size);
        Entries.push_back(e);
    }
    return true;
}

// A value written out of its entry, once however many entries share it: the
// same bytes swapped in the same unit.
using TValueKey = std::tuple<const uint8_t*, size_t, size_t>;
// Compares the address, not the content: equal bytes at two places of the block count as two
// values. The unit belongs to the key because the same 8 bytes come out differently when swapped
// as a DOUBLE and as a RATIONAL.
TValueKey KeyOf(const TExifEntry& Entry) { return {Entry.Value.data(), Entry.Value.size(), SwapUnit(Entry.Type)}; }

// A 2-byte entry count, 12 bytes an entry and the 4-byte offset of the next directory: 3 entries
// take 2 + 36 + 4 = 42 bytes.
size_t DirectoryBytes(size_t Entries) { return 2 + Entries * EntryBytes + 4; }

// The orientation values 1 to 8 as SHORTs, little-endian then big-endian.
constexpr uint8_t OrientationValues[2][9][2] = {
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}},
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}};

// Lays directories out one after another, each followed by its values.
class TWriter {
public:
    TWriter(uint32_t Base, bool BigEndian, bool SourceBigEndian)
        : FBase(Base), FBig(BigEndian), FSwap(BigEndian != SourceBigEndian) {}

    std::vector<uint8_t>& Bytes() { return FBytes; }
    // An offset as the finished file counts it, FBase included. Put16 and Put32 take plain indexes
    // into FBytes instead, and the bytes they set must already exist through Grow.
    uint32_t Here() const { return FBase + static_cast<uint32_t>(FBytes.size()); }

    void Put16(size_t At, uint16_t Value) {
        FBytes[At + (FBig ? 0 : 1)] = static_cast<uint8_t>(Value >> 8);
        FBytes[At + (FBig ? 1 : 0)] = static_cast<uint8_t>(Value);
    }
    void Put32(size_t At, uint32_t Value) {
        Put16(At + (FBig ? 0 : 2), static_cast<uint16_t>(Value >> 16));
        Put16(At + (FBig ? 2 : 0), static_cast<uint16_t>(Value));
    }
    void Grow(size_t Count) { FBytes.resize(FBytes.size() + Count, 0); }

    // Writes a directory of Entries and, for each of Pointers, the directory
    // Child writes (its offset goes into the pointer entry). Returns the
    // directory's offset.
    uint32_t Directory(const std::vector<TExifEntry>& Entries, const std::vector<uint16_t>& Pointers,
                       const std::function<uint32_t(uint16_t Tag)>& Child) {
        struct TSlot {
            uint16_t Tag;
            const TExifEntry* Entry;
        };
        std::vector<TSlot> slots;
        for (const TExifEntry& e : Entries) slots.push_back({e.Tag, &e});
        for (uint16_t tag : Pointers) slots.push_back({tag, nullptr});
        // TIFF wants entries in ascending tag order. The stable sort keeps entries of the same tag
        // in the order they were read, so Find picks the same one after a round trip.
        std::stable_sort(slots.begin(), slots.end(), [](const TSlot& a, const TSlot& b) { return a.Tag < b.Tag; });

        // Directories and values start on even offsets, as TIFF asks. The parity tested is that of
        // FBytes, so it carries over to the file for an even FBase.
        if (FBytes.size() % 2) Grow(1);
        const uint32_t offset = Here();
        const size_t start = FBytes.size();
        Grow(2 + slots.size() * EntryBytes + 4);  // the next-directory offset stays 0
        Put16(start, static_cast<uint16_t>(slots.size()));
        // Child directories are written after this directory's own values; until then their
        // entries are only noted here, by index and tag.
        std::vector<std::pair<size_t, uint16_t>> pointerSlots;
        for (size_t i = 0; i < slots.size(); ++i) {
            const size_t entry = start + 2 + i * EntryBytes;
            Put16(entry, slots[i].Tag);
            if (slots[i].Entry == nullptr) {
                Put16(entry + 2, 4);  // LONG
                Put32(entry + 4, 1);
                pointerSlots.emplace_back(entry + 8, slots[i].Tag);
                continue;
            }
            const TExifEntry& e = *slots[i].Entry;
            Put16(entry + 2, e.Type);
            Put32(entry + 4, e.Count);
            // Short values stay in their entries and have no offset to share, so they are not
            // looked up.
            const auto written = e.Value.size() > 4 ? FWritten.find(KeyOf(e)) : FWritten.end();
            if (written != FWritten.end()) {
                Put32(entry + 8, written->second);
                continue;
            }
            // A copy to swap in, since the view's bytes belong to the parsed block and are read
            // again by later calls.
            std::vector<uint8_t> value(e.Value.begin(), e.Value.end());
            const size_t unit = SwapUnit(e.Type);
            if (FSwap && unit > 1)
                for (size_t v = 0; v + unit <= value.size(); v += unit) std::reverse(value.begin() + v, value.begin() + v + unit);
            // A short value fills its field from the first byte in either byte order; the rest
            // keeps the zeros from Grow.
            if (value.size() <= 4) {
                std::copy(value.begin(), value.end(), FBytes.begin() + static_cast<std::ptrdiff_t>(entry + 8));
            } else {
                if (FBytes.size() % 2) Grow(1);
                // Here gives the start of the value only until the bytes are appended, so both the
                // entry and FWritten are set before the insert.
                Put32(entry + 8, Here());
                FWritten.emplace(KeyOf(e), Here());
                FBytes.insert(FBytes.end(), value.begin(), value.end());
            }
        }
        // Child appends to FBytes and may move its storage, which is why the slots are held as
        // indexes and not as pointers.
        for (const auto& [at, tag] : pointerSlots) {
            const uint32_t child = Child(tag);
            Put32(at, child);
        }
        return offset;
    }

private:
    std::vector<uint8_t> FBytes;
    std::map<TValueKey, uint32_t> FWritten;  // where each shared value went
    uint32_t FBase;
    bool FBig;
    bool FSwap;
};

}  // namespace

std::optional<TExifBlock> TExifBlock::Parse(const uint8_t* Data, size_t Size) {
    if (Data == nullptr || Size < 8) return std::nullopt;
    TExifBlock block;
    if (Data[0] == 'M' && Data[1] == 'M') block.FBigEndian = true;
    else if (!(Data[0] == 'I' && Data[1] == 'I')) return std::nullopt;
    // Tested on the caller's bytes, so that data without a TIFF header is turned away before it is
    // copied.
    if (TReader(Data, Size, block.FBigEndian).U16(2) != 42) return std::nullopt;
    // The one copy every entry's value views.
    block.FBytes = std::make_shared<const std::vector<uint8_t>>(Data, Data + Size);
    // Reads from the copy, not from Data, so the views made by ReadDirectory point into FBytes.
    // The shared pointer keeps them valid in copies of the block after the caller's buffer is
    // gone.
    const TReader bytes(block.FBytes->data(), Size, block.FBigEndian);

    // Each directory is read once: a pointer back to one already read (a loop,
    // or the same entries read again under another name) spoils the block.
    std::set<uint32_t> visited;
    const auto read = [&](uint32_t Offset, std::vector<TExifEntry>& Entries,
                          std::vector<std::pair<uint16_t, uint32_t>>& Pointers) {
        // The offset is recorded before the directory is read; a second visit fails at the insert
        // and reads nothing.
        return visited.insert(Offset).second && ReadDirectory(bytes, Offset, Entries, Pointers);
    };
    std::vector<std::pair<uint16_t, uint32_t>> mainPointers;
    if (!read(bytes.U32(4), block.FMain, mainPointers)) return std::nullopt;
    // Only the first pointer of each kind is followed.
    bool exifRead = false, gpsRead = false, interopRead = false;
    for (const auto& [tag, offset] : mainPointers) {
        std::vector<std::pair<uint16_t, uint32_t>> pointers;
        // The exchange sets the flag as it tests it. A second EXIF pointer then matches neither
        // branch and is passed over without spoiling the block.
        if (tag == ExifPointer && !std::exchange(exifRead, true)) {
            if (!read(offset, block.FExif, pointers)) return std::nullopt;
            // The interoperability directory is reached only from here. Pointers found inside it,
            // or inside the GPS directory, are collected and then ignored.
            for (const auto& [inner, at] : pointers) {
                std::vector<std::pair<uint16_t, uint32_t>> none;
                if (inner == InteropPointer && !std::exchange(interopRead, true) && !read(at, block.FInterop, none))
                    return std::nullopt;
            }
        } else if (tag == GpsPointer && !std::exchange(gpsRead, true)) {
            if (!read(offset, block.FGps, pointers)) return std::nullopt;
        }
    }
    // Laid out again, the block may grow only by the bytes that align its
    // values: entries whose values overlap without being the same would be
    // written out many times over.
    if (block.LaidOutSize() > Size + block.DistinctValues()) return std::nullopt;
    return block;
}

// Uses the same key and the same 4-byte limit as TWriter. Each value counted may cost one padding
// byte, which is the growth Parse allows.
size_t TExifBlock::DistinctValues() const {
    std::set<TValueKey> values;
    for (const auto* directory : {&FMain, &FExif, &FGps, &FInterop})
        for (const TExifEntry& e : *directory)
            if (e.Value.size() > 4) values.insert(KeyOf(e));
    return values.size();
}

size_t TExifBlock::LaidOutSize() const {
    // An EXIF directory is needed even without entries of its own when there are interoperability
    // entries, because the pointer to them is stored in it. Tiff applies the same rule; the sum
    // here must follow any change to that layout.
    const bool exif = !FExif.empty() || !FInterop.empty();
    size_t size = 8 + DirectoryBytes(FMain.size() + (exif ? 1 : 0) + (FGps.empty() ? 0 : 1));
    if (exif) size += DirectoryBytes(FExif.size() + (FInterop.empty() ? 0 : 1));
    if (!FGps.empty()) size += DirectoryBytes(FGps.size());
    if (!FInterop.empty()) size += DirectoryBytes(FInterop.size());
    std::set<TValueKey> values;
    for (const auto* directory : {&FMain, &FExif, &FGps, &FInterop})
        for (const TExifEntry& e : *directory)
            if (e.Value.size() > 4 && values.insert(KeyOf(e)).second) size += (e.Value.size() + 1) / 2 * 2;
    return size;
}

std::optional<TExifBlock> TExifBlock::ForSaving(const TPictureMetadata& Metadata, int Orientation) {
    std::optional<TExifBlock> block = Parse(Metadata.Exif);
    if (!block) return block;
    // Upright wins over Orientation. With neither, as for the default of 0, the block's own tag
    // stays as it was read.
    if (Metadata.Upright) block->SetOrientation(1);
    else if (Orientation >= 1 && Orientation <= 8) block->SetOrientation(Orientation);
    return block;
}

TPictureMetadata TExifBlock::Saved(const TPictureMetadata& Metadata) {
    TPictureMetadata saved;
    if (const std::optional<TExifBlock> block = ForSaving(Metadata)) saved.Exif = block->Tiff();
    saved.Xmp = Metadata.Xmp;
    saved.Upright = Metadata.Upright;
    return saved;
}

std::vector<uint8_t> TExifBlock::FromOffsetForm(const uint8_t* Data, size_t Size) {
    if (Size < 4) return {};
    const uint32_t offset = uint32_t{Data[0]} << 24 | uint32_t{Data[1]} << 16 | uint32_t{Data[2]} << 8 | Data[3];
    // Compared this way the sum cannot overflow, and at least one byte remains after the header
    // offset. With Size 20, an offset of 6 gives start 10, while 16 would point to the end and
    // gives an empty result.
    if (offset >= Size - 4) return {};
    size_t start = 4 + size_t{offset};
    if (TExifOrientation::IsExif(Data + start, Size - start)) start += TExifOrientation::SignatureSize;
    return {Data + start, Data + Size};
}

std::vector<uint8_t> TExifBlock::OffsetForm(const std::vector<uint8_t>& Tiff) {
    // The four leading zeros are the offset itself: 0 means that the TIFF header follows at once.
    std::vector<uint8_t> block(4 + Tiff.size(), 0);
    std::copy(Tiff.begin(), Tiff.end(), block.begin() + 4);
    return block;
}

std::vector<TExifEntry>& TExifBlock::Directory(TExifDirectory Directory) {
    switch (Directory) {
        case TExifDirectory::Main: return FMain;
        case TExifDirectory::Exif: return FExif;
        case TExifDirectory::Gps: return FGps;
        case TExifDirectory::Interop: break;
    }
    return FInterop;
}

const std::vector<TExifEntry>& TExifBlock::Entries(TExifDirectory Directory) const {
    // The cast lets both forms share one switch; Directory only picks a member, and the result is
    // const again for the caller.
    return const_cast<TExifBlock*>(this)->TExifBlock::Directory(Directory);
}

// Gives the first match if a tag occurs twice. The pointer leads into the directory's vector, so a
// SetOrientation that adds an entry may invalidate one from the main directory.
const TExifEntry* TExifBlock::Find(TExifDirectory Directory, uint16_t Tag) const {
    for (const TExifEntry& e : Entries(Directory))
        if (e.Tag == Tag) return &e;
    return nullptr;
}

std::string TExifBlock::Text(TExifDirectory Directory, uint16_t Tag) const {
    const TExifEntry* e = Find(Directory, Tag);
    if (e == nullptr || e->Type != 2) return {};
    // Without a zero byte the search ends at the end of the value, and the whole value is the
    // text.
    const auto end = std::find(e->Value.begin(), e->Value.end(), uint8_t{0});
    return {e->Value.begin(), end};
}

std::optional<double> TExifBlock::Rational(TExifDirectory Directory, uint16_t Tag, uint32_t Index) const {
    const TExifEntry* e = Find(Directory, Tag);
    if (e == nullptr || e->Type != 5 || Index >= e->Count) return std::nullopt;
    // Values keep the block's byte order, so they are read with FBigEndian. Index below Count
    // keeps the reads inside, as ReadDirectory sized the value at 8 bytes each: Index 1 has its
    // numerator at byte 8 and its denominator at 12.
    const TReader bytes(e->Value.data(), e->Value.size(), FBigEndian);
    const uint32_t denominator = bytes.U32(Index * 8 + 4);
    if (denominator == 0) return std::nullopt;
    return static_cast<double>(bytes.U32(Index * 8)) / denominator;
}

void TExifBlock::SetOrientation(int Value) {
    if (Value < 1 || Value > 8) return;
    // Views a constant table, which outlives any block, and picks the row in the block's byte
    // order so that TWriter can treat it like a value that was read.
    const TExifBytes bytes(OrientationValues[FBigEndian ? 1 : 0][Value], 2);
    for (TExifEntry& e : FMain) {
        if (e.Tag != OrientationTag) continue;
        // Replaces the type and count as well, so an entry stored in another form becomes a single
        // SHORT.
        e = {OrientationTag, ShortType, 1, bytes};
        return;
    }
    // A missing tag already means 1 in TIFF. The entry may go last here because TWriter sorts by
    // tag.
    if (Value != 1) FMain.push_back({OrientationTag, ShortType, 1, bytes});
}

std::vector<uint8_t> TExifBlock::Tiff() const {
    // Base 0 makes offsets count from the header, and equal byte orders leave the values
    // unswapped.
    TWriter writer(0, FBigEndian, FBigEndian);
    writer.Grow(8);
    writer.Bytes()[0] = writer.Bytes()[1] = FBigEndian ? 'M' : 'I';
    writer.Put16(2, 42);
    // The main directory starts right after the 8-byte header; 8 is even, so no padding comes
    // between.
    writer.Put32(4, 8);
    // Held in a named function object so that it can hand itself on: the EXIF directory asks it in
    // turn for the interoperability directory.
    const std::function<uint32_t(uint16_t)> child = [&](uint16_t Tag) -> uint32_t {
        if (Tag == ExifPointer)
            return writer.Directory(FExif, FInterop.empty() ? std::vector<uint16_t>{} : std::vector<uint16_t>{InteropPointer},
                                    child);
        if (Tag == GpsPointer) return writer.Directory(FGps, {}, child);
        return writer.Directory(FInterop, {}, child);
    };
    std::vector<uint16_t> pointers;
    if (!FExif.empty() || !FInterop.empty()) pointers.push_back(ExifPointer);
    if (!FGps.empty()) pointers.push_back(GpsPointer);
    writer.Directory(FMain, pointers, child);
    // Bytes returns a reference, so without the move the whole buffer would be copied.
    return std::move(writer.Bytes());
}

TExifBlock::TSubDirectories TExifBlock::SubDirectories(uint32_t Base, bool BigEndian) const {
    TSubDirectories result;
    TWriter writer(Base, BigEndian, FBigEndian);
    // Ignores the tag, since the interoperability pointer is the only one passed to Directory in
    // this method.
    const std::function<uint32_t(uint16_t)> child = [&](uint16_t) { return writer.Directory(FInterop, {}, child); };
    if (!FExif.empty() || !FInterop.empty())
        result.ExifOffset = writer.Directory(
            FExif, FInterop.empty() ? std::vector<uint16_t>{} : std::vector<uint16_t>{InteropPointer}, child);
    // Goes through the same writer as the EXIF directory, so a value both share is written once
    // and the offsets continue from where that one ended.
    if (!FGps.empty()) result.GpsOffset = writer.Directory(FGps, {}, child);
    result.Bytes = std::move(writer.Bytes());
    return result;
}

}  // namespace quenlix
