/*
 * Carries metadata into a TIFF file in two stages around libtiff's own writing. The constructor
 * sets the tags and reserves entries for the EXIF and GPS directories; Finish takes the closed
 * file, appends those directories and writes their offsets into the reserved entries. FBlock links
 * the stages, and when it is empty Finish returns the file as it was. The patching follows the
 * byte order of the file.
 */
#include "quenlix/codecs/TiffExifWriter.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/TiffLibrary.h"

namespace quenlix {

namespace {

// The main directory's text tags that a TIFF page holds itself.
constexpr uint16_t TextTags[] = {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_SOFTWARE,
                                 TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_COPYRIGHT};

// Reads and writes numbers in the file's byte order, taken from its first byte: 'M' means
// big-endian. Get and Put32 do not check the range, so callers ask Has first.
class TFileBytes {
public:
    explicit TFileBytes(std::vector<uint8_t>& Bytes) : FBytes(Bytes), FBig(Bytes.size() > 1 && Bytes[0] == 'M') {}
    bool BigEndian() const { return FBig; }
    // Subtracting instead of adding At and Count keeps a huge offset from wrapping round and
    // passing.
    bool Has(size_t At, size_t Count) const { return At <= FBytes.size() && FBytes.size() - At >= Count; }
    uint32_t Get(size_t At, int Count) const {
        uint32_t value = 0;
        // Bytes 01 02 read as 258 in a big-endian file and as 513 in a little-endian one.
        for (int i = 0; i < Count; ++i)
            value |= uint32_t{FBytes[At + static_cast<size_t>(FBig ? Count - 1 - i : i)]} << (8 * i);
        return value;
    }
    void Put32(size_t At, uint32_t Value) {
        for (int i = 0; i < 4; ++i) FBytes[At + static_cast<size_t>(FBig ? 3 - i : i)] = static_cast<uint8_t>(Value >> (8 * i));
    }

private:
    std::vector<uint8_t>& FBytes;
    bool FBig;
};

}  // namespace

TTiffExifWriter::TTiffExifWriter(TIFF* Tiff, const TPictureMetadata& Metadata) : FBlock(TExifBlock::ForSaving(Metadata)) {
    if (!Metadata.Xmp.empty())
        LibTiff().TIFFSetField(Tiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(Metadata.Xmp.size()), Metadata.Xmp.data());
    if (!FBlock) return;
    for (uint16_t tag : TextTags)
        if (const std::string text = FBlock->Text(TExifDirectory::Main, tag); !text.empty())
            LibTiff().TIFFSetField(Tiff, tag, text.c_str());
    // Placeholders, pointed at the appended directories by Finish.
    if (!FBlock->Entries(TExifDirectory::Exif).empty()) LibTiff().TIFFSetField(Tiff, TIFFTAG_EXIFIFD, uint64_t{0});
    if (!FBlock->Entries(TExifDirectory::Gps).empty()) LibTiff().TIFFSetField(Tiff, TIFFTAG_GPSIFD, uint64_t{0});
}

std::vector<uint8_t> TTiffExifWriter::Finish(const std::vector<uint8_t>& Written) const {
    std::vector<uint8_t> bytes = Written;
    if (!FBlock) return bytes;
    // TIFF directories start at even offsets, so an odd file gets one byte of padding before its
    // size becomes the base.
    if (bytes.size() % 2) bytes.push_back(0);
    TFileBytes file(bytes);
    const auto base = static_cast<uint32_t>(bytes.size());
    // The directories hold offsets counted from the start of the file, so they are built for the
    // exact place where they are appended below.
    const TExifBlock::TSubDirectories directories = FBlock->SubDirectories(base, file.BigEndian());
    const auto fail = [] { throw EInvalidGraphicOperation("Cannot write TIFF file: its EXIF directories do not fit"); };
    if (!file.Has(4, 4)) fail();
    // Bytes 4 to 7 of a classic TIFF header hold the offset of the first directory, which starts
    // with a 2-byte entry count.
    const uint32_t page = file.Get(4, 4);
    if (!file.Has(page, 2)) fail();
    const uint32_t count = file.Get(page, 2);
    if (!file.Has(page + 2, size_t{count} * 12)) fail();
    for (uint32_t i = 0; i < count; ++i) {
        // An entry takes 12 bytes, with its value in the last 4. For a directory at 8, the second
        // entry starts at 8 + 2 + 12 = 22 and its value at 30.
        const size_t entry = page + 2 + size_t{i} * 12;
        const uint32_t tag = file.Get(entry, 2);
        if (tag == TIFFTAG_EXIFIFD && directories.ExifOffset != 0) file.Put32(entry + 8, directories.ExifOffset);
        if (tag == TIFFTAG_GPSIFD && directories.GpsOffset != 0) file.Put32(entry + 8, directories.GpsOffset);
    }
    bytes.insert(bytes.end(), directories.Bytes.begin(), directories.Bytes.end());
    return bytes;
}

}  // namespace quenlix
