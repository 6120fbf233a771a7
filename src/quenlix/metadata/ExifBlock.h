#pragma once
/// \file
/// TExifBlock: a photo's EXIF block taken apart, for a format's writer.
//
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

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/PictureMetadata.h"

namespace quenlix {

/// The directories of an EXIF block that a saved copy keeps.
enum class TExifDirectory {
    Main,    ///< the first image directory
    Exif,    ///< the EXIF directory
    Gps,     ///< the GPS directory
    Interop  ///< the interoperability directory
};

/// A run of value bytes, viewed in the block that holds them (or in a constant).
class TExifBytes {
public:
    /// No bytes.
    TExifBytes() = default;
    /// Size bytes at Data, which must outlive the view.
    TExifBytes(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    /// The first byte.
    const uint8_t* data() const { return FData; }
    /// How many bytes.
    size_t size() const { return FSize; }
    /// Whether there is no byte.
    bool empty() const { return FSize == 0; }
    /// The first byte, for range loops.
    const uint8_t* begin() const { return FData; }
    /// Past the last byte, for range loops.
    const uint8_t* end() const { return FData + FSize; }
    /// Byte Index.
    uint8_t operator[](size_t Index) const { return FData[Index]; }
    /// The same bytes, wherever they are.
    friend bool operator==(const TExifBytes& a, const TExifBytes& b) {
        return a.FSize == b.FSize && (a.FSize == 0 || std::memcmp(a.FData, b.FData, a.FSize) == 0);
    }
    /// Different bytes.
    friend bool operator!=(const TExifBytes& a, const TExifBytes& b) { return !(a == b); }

private:
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
};

/// One entry of a directory: its tag, TIFF field type, count and value bytes.
/// Its value is a view into the block it came from: valid while that block
/// (or a copy of it) is.
struct TExifEntry {
    uint16_t Tag = 0;     ///< the tag
    uint16_t Type = 0;    ///< the TIFF field type (1 BYTE, 2 ASCII, 3 SHORT, ...)
    uint32_t Count = 0;   ///< how many values
    TExifBytes Value;     ///< Count values, in the block's byte order
};

/// An EXIF block's kept directories, read from and written as TIFF-form bytes.
class QUENLIX_EXPORT TExifBlock {
public:
    /// The orientation tag of the main directory.
    static constexpr uint16_t OrientationTag = 0x0112;

    /// A block in TIFF form ("II*\0" or "MM\0*" first); nothing when damaged.
    static std::optional<TExifBlock> Parse(const uint8_t* Data, size_t Size);
    /// The same for a block held in a vector.
    static std::optional<TExifBlock> Parse(const std::vector<uint8_t>& Data) { return Parse(Data.data(), Data.size()); }
    /// The block a save writes of a loaded photo's: without the thumbnail, its
    /// orientation 1 when the pixels were turned upright, else Orientation when
    /// that is 1 to 8 (the tag as the pixels are stored); nothing when the
    /// photo has no block or a damaged one.
    static std::optional<TExifBlock> ForSaving(const TPictureMetadata& Metadata, int Orientation = 0);
    /// What a save writes of a loaded photo's metadata: the EXIF block of
    /// ForSaving in TIFF form (empty when there is none) and the XMP packet.
    static TPictureMetadata Saved(const TPictureMetadata& Metadata);
    /// The most a reader keeps of a file's EXIF block or XMP packet; a larger
    /// one is left out, as PNG's chunk limit does.
    static constexpr size_t MaxKeptBytes = size_t{4} << 20;

    /// The TIFF form of an EXIF block stored as HEIF's Exif item and JPEG
    /// XL's Exif box hold it: after the offset of its TIFF header (4 bytes,
    /// big-endian), where some writers put JPEG's "Exif" signature before the
    /// header too. Empty when the offset is out of the block.
    static std::vector<uint8_t> FromOffsetForm(const uint8_t* Data, size_t Size);
    /// Tiff as those formats hold it: the offset 0, then the TIFF form.
    static std::vector<uint8_t> OffsetForm(const std::vector<uint8_t>& Tiff);

    /// Whether the block is in big-endian byte order ("MM").
    bool BigEndian() const { return FBigEndian; }
    /// The entries of a directory, in the block's order.
    const std::vector<TExifEntry>& Entries(TExifDirectory Directory) const;
    /// A directory's entry of Tag, or nullptr.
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
        std::vector<uint8_t> Bytes;  ///< the directories, laid out
        uint32_t ExifOffset = 0;     ///< where the EXIF directory starts in the file, or 0
        uint32_t GpsOffset = 0;      ///< where the GPS directory starts in the file, or 0
    };
    /// The EXIF and GPS directories for a TIFF file, as above.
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
