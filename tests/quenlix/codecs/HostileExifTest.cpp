// EXIF blocks built to grow on save: thousands of entries sharing one large
// value, directories that point back at one already read, values that overlap.
// A save writes no more than the block it read; a block that breaks the rules
// is dropped and the picture kept.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../jpeg/JpegTestSupport.h"
#include "TiffBlockWriter.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/jpeg/JpegFileMetadata.h"
#include "quenlix/metadata/ExifBlock.h"

using namespace quenlix;

namespace {

constexpr uint16_t ExifPointer = 0x8769;
constexpr uint16_t GpsPointer = 0x8825;
constexpr uint16_t InteropPointer = 0xA005;
constexpr uint16_t LongType = 4;
constexpr uint16_t UndefinedType = 7;

using TBlock = TTiffBlockWriter;

constexpr uint32_t Entries = 2000;
constexpr uint32_t ValueBytes = 32000;

// Entries entries in the first directory, each pointing at the same value (or,
// with Step, each Step bytes further into a run of the value's length).
std::vector<uint8_t> SharedValue(uint32_t Step) {
    TBlock b;
    const uint32_t value = 8 + 2 + Entries * 12 + 4;
    b.U16(Entries);
    for (uint32_t i = 0; i < Entries; ++i) b.Entry(static_cast<uint16_t>(0x1000 + i), UndefinedType, ValueBytes, value + i * Step);
    b.U32(0);
    b.Fill(ValueBytes + Entries * Step, 0x5A);
    return b.B;
}

// A first directory whose pointers (tag, where) lead to directories of one
// entry; Where 0 is the first directory itself, else the N-th directory after it.
std::vector<uint8_t> Pointers(const std::vector<std::pair<uint16_t, int>>& Main,
                              const std::vector<std::pair<uint16_t, int>>& Second = {}) {
    TBlock b;
    const uint32_t first = 8;
    const auto size = [](size_t n) { return static_cast<uint32_t>(2 + 12 * n + 4); };
    const uint32_t second = first + size(Main.size() + 1);
    const uint32_t third = second + size(Second.size() + 1);
    const auto at = [&](int Where) { return Where == 0 ? first : Where == 1 ? second : third; };
    b.U16(static_cast<uint32_t>(Main.size() + 1));
    b.Entry(0x0112, 3, 1, 6);  // orientation 6
    for (const auto& [tag, where] : Main) b.Entry(tag, LongType, 1, at(where));
    b.U32(0);
    b.U16(static_cast<uint32_t>(Second.size() + 1));
    b.Entry(0x9000, UndefinedType, 4, 0x30323330);
    for (const auto& [tag, where] : Second) b.Entry(tag, LongType, 1, at(where));
    b.U32(0);
    b.U16(1);
    b.Entry(0x0001, 2, 4, 0x00383952);
    b.U32(0);
    return b.B;
}

struct TExifCase {
    const char* Name;
    std::vector<uint8_t> Block;
    bool Kept;
};

std::vector<TExifCase> Cases() {
    return {
        {"thousands of entries sharing one value", SharedValue(0), true},
        {"thousands of overlapping values", SharedValue(2), false},
        {"EXIF and GPS directories apart", Pointers({{ExifPointer, 1}, {GpsPointer, 2}}), true},
        {"EXIF pointer back to the first directory", Pointers({{ExifPointer, 0}}), false},
        {"GPS pointer at the EXIF directory", Pointers({{ExifPointer, 1}, {GpsPointer, 1}}), false},
        {"interoperability pointer back to the first directory", Pointers({{ExifPointer, 1}}, {{InteropPointer, 0}}), false},
        {"interoperability pointer at its own directory", Pointers({{ExifPointer, 1}}, {{InteropPointer, 1}}), false},
    };
}

TEST(HostileExif, BlocksThatWouldGrowOrRepeatAreRefusedTheRestWrittenNoLarger) {
    for (const TExifCase& c : Cases()) {
        const std::optional<TExifBlock> block = TExifBlock::Parse(c.Block);
        ASSERT_EQ(block.has_value(), c.Kept) << c.Name;
        if (!block) continue;
        EXPECT_LE(block->Tiff().size(), c.Block.size()) << c.Name;
        for (bool big : {false, true}) EXPECT_LE(block->SubDirectories(8, big).Bytes.size(), c.Block.size()) << c.Name;
        // What is written reads back to the same entries.
        const std::optional<TExifBlock> again = TExifBlock::Parse(block->Tiff());
        ASSERT_TRUE(again.has_value()) << c.Name;
        for (TExifDirectory d : {TExifDirectory::Main, TExifDirectory::Exif, TExifDirectory::Gps}) {
            ASSERT_EQ(again->Entries(d).size(), block->Entries(d).size()) << c.Name;
            for (size_t i = 0; i < block->Entries(d).size(); ++i)
                EXPECT_EQ(again->Entries(d)[i].Value, block->Entries(d)[i].Value) << c.Name << " entry " << i;
        }
    }
}

TEST(HostileExif, EveryOutputFormatKeepsThePictureAndWritesNoMoreMetadataThanItRead) {
    TTempDir dir;
    const std::vector<uint8_t> plain = EncodeJpeg(GradientImage(64, 64));
    // Room for the pixels in any output: 4 bytes each and headers.
    const size_t pixels = 64 * 64 * 4 + 4096;
    for (const TExifCase& c : Cases()) {
        // Made in one block: GCC 12 takes an insert after six bytes for an overflow.
        std::vector<uint8_t> app1(6 + c.Block.size());
        std::copy_n("Exif\0", 6, app1.begin());
        std::copy(c.Block.begin(), c.Block.end(), app1.begin() + 6);
        const std::vector<uint8_t> photo = WithSegment(plain, 0xE1, app1);
        WriteFile(dir.Path("photo.jpg"), photo);
        TPicture picture;
        picture.LoadFromFile(dir.Path("photo.jpg"));
        for (const TFileFormatInfo& format : TPicture::WritableFileFormats()) {
            const std::string out = dir.Path("out." + format.Extension);
            picture.SaveToFile(out);
            const std::vector<uint8_t> written = ReadFile(out);
            EXPECT_LE(written.size(), photo.size() - plain.size() + pixels) << c.Name << " as " << format.Extension;
            TPicture back;
            back.LoadFromFile(out);
            EXPECT_EQ(back.Width(), 64) << c.Name << " as " << format.Extension;
            if (const TBitmap* bitmap = back.Bitmap()) {
                EXPECT_LE(bitmap->Metadata().Exif.size(), c.Block.size()) << c.Name << " as " << format.Extension;
                // Dropped: at most the orientation is left.
                if (!c.Kept && format.Extension != "tif" && format.Extension != "tiff") {
                    EXPECT_LE(bitmap->Metadata().Exif.size(), 64u) << c.Name << " as " << format.Extension;
                }
            }
        }
    }
}

// A JPEG segment holds 64 KB: a larger block is left out of a JPEG output with
// a line saying so, and the orientation the stored rows need is kept.
TEST(HostileExif, AJpegOutputKeepsTheOrientationOfABlockTooLargeForItsSegment) {
    for (const uint32_t valueBytes : {1000u, 70000u}) {
        TBlock b;
        b.U16(2);
        b.Entry(0x0112, 3, 1, 6);  // orientation 6
        b.Entry(0x927C, UndefinedType, valueBytes, 8 + 2 + 24 + 4);
        b.U32(0);
        b.Fill(valueBytes, 0x33);
        TJPEGBitmap jpeg;
        jpeg.SetSize(24, 16);
        TPictureMetadata metadata;
        metadata.Exif = b.B;
        jpeg.SetMetadata(metadata);
        jpeg.ApplySaveOptions(TSaveOptions{});
        TTempDir dir;
        const std::string said = CaptureStdout([&] { jpeg.SaveToFile(dir.Path("out.jpg")); });
        EXPECT_EQ(ReadJpegFileMetadata(dir.Path("out.jpg")).Orientation, 6) << valueBytes;
        const bool fits = valueBytes < 65000;
        EXPECT_EQ(said.find("EXIF block of") != std::string::npos, !fits) << said;
        if (!fits) {
            EXPECT_NE(said.find("only its orientation is kept"), std::string::npos) << said;
        }
        TPicture back;
        back.LoadFromFile(dir.Path("out.jpg"));
        EXPECT_EQ(back.Bitmap()->Metadata().Exif.size() > valueBytes, fits) << valueBytes;
    }
}

}  // namespace
