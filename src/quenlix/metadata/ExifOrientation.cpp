/*
 * Walks just enough of a TIFF structure to find one tag in its first directory, and builds a small
 * block that carries that tag. Read strips the signature and ReadEither picks the form; both end
 * in ReadTiff, which takes the byte order from the first two bytes and makes its further reads
 * through TTiffBytes. A failed read and a missing tag both come out as 0, so a caller cannot tell
 * them apart.
 */
#include "quenlix/metadata/ExifOrientation.h"

#include <cstring>

namespace quenlix {

namespace {

constexpr uint8_t Signature[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;
constexpr size_t EntryBytes = 12;

// The TIFF part of the block, read in its own byte order; every read is
// checked against the size and fails softly.
class TTiffBytes {
public:
    TTiffBytes(const uint8_t* Data, size_t Size, bool BigEndian) : FData(Data), FSize(Size), FBigEndian(BigEndian) {}

    bool U16(size_t Offset, uint16_t& Value) const {
        // Offset is compared first so that FSize - Offset cannot wrap below zero; a test of Offset
        // + 2 against FSize could overflow for a huge offset.
        if (Offset > FSize || FSize - Offset < 2) return false;
        const uint8_t* p = FData + Offset;
        Value = FBigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
        return true;
    }
    bool U32(size_t Offset, uint32_t& Value) const {
        uint16_t a = 0, b = 0;
        if (!U16(Offset, a) || !U16(Offset + 2, b)) return false;
        Value = FBigEndian ? (uint32_t{a} << 16 | b) : (uint32_t{b} << 16 | a);
        return true;
    }
    size_t Size() const { return FSize; }

private:
    const uint8_t* FData;
    size_t FSize;
    bool FBigEndian;
};

}  // namespace

bool TExifOrientation::IsExif(const uint8_t* Data, size_t Size) {
    return Data != nullptr && Size >= sizeof Signature && std::memcmp(Data, Signature, sizeof Signature) == 0;
}

int TExifOrientation::Read(const uint8_t* Data, size_t Size) {
    if (!IsExif(Data, Size)) return 0;
    return ReadTiff(Data + sizeof Signature, Size - sizeof Signature);
}

int TExifOrientation::ReadEither(const uint8_t* Data, size_t Size) {
    return IsExif(Data, Size) ? Read(Data, Size) : ReadTiff(Data, Size);
}

int TExifOrientation::ReadTiff(const uint8_t* tiff, size_t size) {
    if (tiff == nullptr || size < 8) return 0;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I')) return 0;
    const TTiffBytes bytes(tiff, size, bigEndian);
    uint16_t magic = 0;
    uint32_t directory = 0;
    uint16_t entries = 0;
    if (!bytes.U16(2, magic) || magic != 42 || !bytes.U32(4, directory) || !bytes.U16(directory, entries)) return 0;
    for (size_t i = 0; i < entries; ++i) {
        // Entries follow the two-byte entry count: with the directory at 8, entry 0 starts at 10
        // and entry 1 at 22.
        const size_t entry = static_cast<size_t>(directory) + 2 + i * EntryBytes;
        uint16_t tag = 0, type = 0, value = 0;
        uint32_t count = 0;
        // A SHORT sits left-aligned in the four-byte value field in either byte order, so 16 bits
        // at entry + 8 are enough. An entry cut off by the end of the block ends the search.
        if (!bytes.U16(entry, tag) || !bytes.U16(entry + 2, type) || !bytes.U32(entry + 4, count) ||
            !bytes.U16(entry + 8, value))
            return 0;
        if (tag != OrientationTag) continue;
        // The first entry with the tag decides: if it is malformed the result is 0, and no later
        // entry is tried.
        if (type != ShortType || count != 1 || value < 1 || value > 8) return 0;
        return value;
    }
    return 0;
}

std::vector<uint8_t> TExifOrientation::Block(int Orientation) {
    // The range is not checked here; the caller keeps to 1 to 8, the values ReadTiff accepts.
    const auto o = static_cast<uint8_t>(Orientation);
    // Big-endian TIFF header, one directory of one entry, no next directory.
    return {'E', 'x', 'i', 'f', 0, 0,                 // signature
            'M', 'M', 0, 42, 0, 0, 0, 8,              // byte order, magic, first directory at 8
            0, 1,                                     // one entry
            0x01, 0x12, 0, ShortType, 0, 0, 0, 1,     // orientation, SHORT, one value
            0, o, 0, 0,                               // the value, left-aligned
            0, 0, 0, 0};                              // no next directory
}

}  // namespace quenlix
