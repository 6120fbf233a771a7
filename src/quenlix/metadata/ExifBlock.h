#pragma once
// An EXIF block (TIFF form) taken apart into the directories a saved copy
// keeps: the first image directory and the EXIF, GPS and interoperability
// directories it points to. The block is copied once; each entry's value is a
// view of its bytes in that copy. The second image directory (the thumbnail)
// is left behind. Written again, the block is laid out afresh, so nothing of
// the thumbnail stays in it.
//
// Every count and offset is checked against the block; one that cannot be
// read whole gives no block at all. So does a pointer to a directory already
// read (the first one included), and a block whose entries' values, laid out
// again, would not fit in the bytes read: values that many entries share are
// written once, so what is written is never larger than what was read, but for
// the orientation entry and a byte to align each value. Entries of unknown
// types are dropped. A maker note is kept as its bytes: offsets inside it that
// point outside it may no longer hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/PictureMetadata.h"

namespace quenlix {

/// The directories of an EXIF block that a saved copy keeps.
enum class TExifDirectory { Main, Exif, Gps, Interop };

/// A run of value bytes, viewed in the block that holds them (or in a constant).
class TExifBytes {
public:
    TExifBytes() = default;
    TExifBytes(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    const uint8_t* data() const { return FData; }
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const uint8_t* begin() const { return FData; }
    const uint8_t* end() const { return FData + FSize; }
    uint8_t operator[](size_t Index) const { return FData[Index]; }
    /// The same bytes, wherever they are.
    friend bool operator==(const TExifBytes& a, const TExifBytes& b) {
        return a.FSize == b.FSize && (a.FSize == 0 || std::memcmp(a.FData, b.FData, a.FSize) == 0);
    }
    friend bool operator!=(const TExifBytes& a, const TExifBytes& b) { return !(a == b); }

private:
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
};

/// One entry of a directory: its tag, TIFF field type, count and value bytes.
/// Its value is a view into the block it came from: valid while that block
/// (or a copy of it) is.
struct TExifEntry {
    uint16_t Tag = 0;
    uint16_t Type = 0;
    uint32_t Count = 0;
    TExifBytes Value;  ///< Count values, in the block's byte order
};

/// An EXIF block's kept directories, read from and written as TIFF-form bytes.
class TExifBlock {
public:
    static constexpr uint16_t OrientationTag = 0x0112;

    /// A block in TIFF form ("II*\0" or "MM\0*" first); nothing when damaged.
    static std::optional<TExifBlock> Parse(const uint8_t* Data, size_t Size);
    static std::optional<TExifBlock> Parse(const std::vector<uint8_t>& Data) { return Parse(Data.data(), Data.size()); }
    /// The block a save writes of a loaded photo's: without the thumbnail, its
    /// orientation 1 when the pixels were turned upright, else Orientation when
    /// that is 1 to 8 (the tag as the pixels are stored); nothing when the
    /// photo has no block or a damaged one.
    static std::optional<TExifBlock> ForSaving(const TPictureMetadata& Metadata, int Orientation = 0);

    bool BigEndian() const { return FBigEndian; }
    const std::vector<TExifEntry>& Entries(TExifDirectory Directory) const;
    const TExifEntry* Find(TExifDirectory Directory, uint16_t Tag) const;
    /// An ASCII entry's text up to its first zero; empty when there is none.
    std::string Text(TExifDirectory Directory, uint16_t Tag) const;
    /// Value Index of a RATIONAL entry; nothing when there is no such value.
    std::optional<double> Rational(TExifDirectory Directory, uint16_t Tag, uint32_t Index) const;

    /// Sets the main directory's orientation tag to Value (1 to 8), adding it
    /// where it is missing and Value is not 1.
    void SetOrientation(int Value);

    /// The block in TIFF form, in its own byte order: the main directory and
    /// those it points to, no thumbnail.
    std::vector<uint8_t> Tiff() const;

    /// The EXIF and GPS directories (with the interoperability one) laid out
    /// for a TIFF file of the given byte order, to be placed at offset Base in
    /// it; their offsets there are 0 when the block has no such directory.
    struct TSubDirectories {
        std::vector<uint8_t> Bytes;
        uint32_t ExifOffset = 0;
        uint32_t GpsOffset = 0;
    };
    TSubDirectories SubDirectories(uint32_t Base, bool BigEndian) const;

private:
    std::vector<TExifEntry>& Directory(TExifDirectory Directory);
    /// The bytes Tiff() writes: the header, the directories and each value
    /// written out of its entry once, rounded up to an even size.
    size_t LaidOutSize() const;
    size_t DistinctValues() const;
    bool FBigEndian = false;
    std::shared_ptr<const std::vector<uint8_t>> FBytes;  // the block the entries' values view
    std::vector<TExifEntry> FMain, FExif, FGps, FInterop;
};

}  // namespace quenlix
