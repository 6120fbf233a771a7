// BMP reading of every kind the reader supports, writing in every depth, and
// damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "CodecFiles.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BmpCodec.h"

using namespace quenlix;

namespace {

// Colours are written 0xRRGGBB, the form used for the specs' colour tables and for what PixelsOf
// is compared with.
constexpr uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

// ReadBmp starts at the stream's current position and no position is set here, so this counts on
// LoadBytes leaving the stream at its start. Whatever ReadBmp throws passes through to the caller,
// which the damaged-file test needs.
std::shared_ptr<TBitmapImage> Decode(const TBytes& File) {
    TMemoryStream stream;
    LoadBytes(stream, File);
    return ReadBmp(stream);
}

// File rows run bottom-up; the tests state the picture top-down.
std::vector<std::vector<uint32_t>> BottomUp(std::vector<std::vector<uint32_t>> TopDown) {
    // TopDown is the function's own copy, so reversing it in place leaves the caller's rows alone.
    std::reverse(TopDown.begin(), TopDown.end());
    return TopDown;
}

// A run-length coded picture: 8 bits for RLE8 (compression 1), 4 for RLE4 (2),
// with Table's colours used. The tests give its pixels.
TBmpSpec RleSpec(uint32_t Compression, int32_t Width, int32_t Height, std::vector<uint32_t> Table) {
    // Any compression other than 1 gets 4 bits, so only 1 and 2 make sense here. The caller still
    // has to fill in Pixels.
    TBmpSpec s;
    s.Width = Width;
    s.Height = Height;
    s.BitCount = Compression == 1 ? 8 : 4;
    s.Compression = Compression;
    // The count has to be taken before the next statement moves Table away.
    s.ColorsUsed = static_cast<uint32_t>(Table.size());
    s.Table = std::move(Table);
    return s;
}

// Reads one raw 16-bit pixel, low byte first: the bytes 00 7C give 0x7C00. It fits only pf15bit
// and pf16bit images, and X and Y must lie inside the image because nothing checks them.
uint16_t Word(const TBitmapImage& Image, int32_t X, int32_t Y) {
    const uint8_t* p = Image.ScanLine(Y) + 2 * X;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

TEST(BmpRead, IndexedDepthsKeepTheirFormatAndTable) {
    TBmpSpec one;
    one.Width = 3;
    one.Height = 2;
    one.BitCount = 1;
    one.Table = {0x112233, 0xAABBCC};
    // The indices are looked up in the two-entry table, so the top row 1 0 1 must come out as
    // AABBCC, 112233, AABBCC.
    one.Pixels = PackRows(1, BottomUp({{1, 0, 1}, {0, 0, 1}}));
    auto image = Decode(BuildBmp(one));
    EXPECT_EQ(image->Format(), pf1bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xAABBCC, 0x112233, 0xAABBCC, 0x112233, 0x112233, 0xAABBCC}));

    TBmpSpec four;
    four.Width = 3;
    four.Height = 2;
    four.BitCount = 4;
    // The file brings three of the sixteen colours that 4 bits can address, so the indices 7 and
    // 15 below have no entry of their own.
    four.ColorsUsed = 3;
    four.Table = {R, G, B};
    four.Pixels = PackRows(4, BottomUp({{0, 1, 2}, {2, 7, 15}}));
    image = Decode(BuildBmp(four));
    EXPECT_EQ(image->Format(), pf4bit);
    // Indices past the file's three colours show black.
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{R, G, B, B, K, K}));
    EXPECT_EQ(image->ColorTable()[1], (TRGBQuad{0x00, 0xFF, 0x00, 0}));

    TBmpSpec eight;
    eight.Width = 5;
    eight.Height = 1;
    eight.BitCount = 8;
    eight.ColorsUsed = 2;
    eight.Table = {R, G};
    // A single row needs no BottomUp. Indices 2 and 255 lie past the two colours given, and both
    // must show black rather than fail.
    eight.Pixels = PackRows(8, {{0, 1, 2, 1, 255}});
    image = Decode(BuildBmp(eight));
    EXPECT_EQ(image->Format(), pf8bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{R, G, K, G, K}));
}

TEST(BmpRead, TwentyFourAndThirtyTwoBits) {
    TBmpSpec s;
    s.Width = 3;  // 9 bytes a row, padded to 12
    s.Height = 2;
    s.BitCount = 24;
    s.Pixels = PackRows(24, BottomUp({{R, G, B}, {W, K, 0x123456}}));
    auto image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf24bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{R, G, B, W, K, 0x123456}));

    s.Height = -2;  // top-down: the first row in the file is the top row
    // The rows go in without BottomUp, since a negative height stores them in reading order. The
    // picture expected is the same as for the bottom-up file.
    s.Pixels = PackRows(24, {{R, G, B}, {W, K, 0x123456}});
    image = Decode(BuildBmp(s));
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{R, G, B, W, K, 0x123456}));

    // The spec is reused, so the height has to leave its top-down value of -2 before a one-row
    // picture is built.
    s.Height = 1;
    s.Width = 2;
    s.BitCount = 32;
    // Stored low byte first, 0x80112233 becomes 33 22 11 80. The colour is therefore 0x112233, and
    // the 0x80 ends up in byte 3 of the scan line.
    s.Pixels = PackRows(32, {{0x80112233, 0x00FFFFFF}});
    image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf32bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0x112233, W}));
    EXPECT_EQ(image->ScanLine(0)[3], 0x80) << "the fourth byte is kept as it was";
}

TEST(BmpRead, SixteenBitsKeep555And565AndWidenOtherMasks) {
    TBmpSpec s;
    s.Width = 2;
    s.Height = 1;
    s.BitCount = 16;
    // Without masks, 16 bits mean 5-5-5: 0x7C00 is full red and 0x001F full blue. The raw words
    // are compared, so a reader that widened the pixels would fail here.
    s.Pixels = PackRows(16, {{0x7C00, 0x001F}});
    auto image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf15bit);
    EXPECT_EQ(Word(*image, 0, 0), 0x7C00);
    EXPECT_EQ(Word(*image, 1, 0), 0x001F);

    s.Compression = 3;
    // These masks spell out the plain 5-5-5 layout, so the format must be the same as for the file
    // without masks.
    s.Masks = {0x7C00, 0x03E0, 0x001F};
    EXPECT_EQ(Decode(BuildBmp(s))->Format(), pf15bit);

    s.Masks = {0xF800, 0x07E0, 0x001F};
    s.Pixels = PackRows(16, {{0xF800, 0x07E0}});
    image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf16bit);
    EXPECT_EQ(Word(*image, 0, 0), 0xF800);
    EXPECT_EQ(Word(*image, 1, 0), 0x07E0);

    // 4-4-4: each channel is scaled to 0..255 (8 of 15 gives 136).
    s.Masks = {0x0F00, 0x00F0, 0x000F};
    // 0x0F80 splits into 15, 8 and 0, giving FF 88 00, and 0x001F into 0, 1 and 15, giving 00 11
    // FF (1 of 15 is 17). No 16-bit format matches these masks, which is why the image is widened
    // to 24 bits.
    s.Pixels = PackRows(16, {{0x0F80, 0x001F}});
    image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf24bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFF8800, 0x0011FF}));
}

TEST(BmpRead, ThirtyTwoBitFieldsInAnyOrder) {
    TBmpSpec s;
    s.Width = 2;
    s.Height = 1;
    s.BitCount = 32;
    s.Compression = 3;
    s.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    // The masks put red in the lowest byte, so 0x00332211 has red 11, green 22 and blue 33 and
    // must read as 0x112233. Likewise 0x000000FF is pure red, not blue.
    s.Pixels = PackRows(32, {{0x00332211, 0x000000FF}});
    auto image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf32bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0x112233, R}));

    // A V5 header carries its masks, alpha included, inside the header.
    s.HeaderSize = 124;
    s.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    s.Pixels = PackRows(32, {{0x7F112233, 0xFF00FF00}});
    image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf32bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0x112233, G}));
    EXPECT_EQ(image->ScanLine(0)[3], 0x7F);
}

// An alpha mask makes the fourth byte alpha, unless every pixel's is 0: many
// writers declare the mask and leave the bytes empty, and such a file is opaque.
TEST(BmpRead, AlphaMaskCountsOnlyWhereSomeAlphaIsSet) {
    // One two-pixel file and whether its image should report afDefined. Masks lists red, green,
    // blue and alpha in that order, and the first pixel is chosen so that it decodes to 0x112233
    // in every case.
    struct TCase {
        const char* Name;
        uint32_t HeaderSize, Compression, BitCount;
        std::vector<uint32_t> Masks, Pixels;
        bool Alpha;
    };
    const std::vector<uint32_t> argb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const TCase cases[] = {
        {"V5, all zero", 124, 3, 32, argb, {0x00112233, 0x00FF00FF}, false},
        {"V4, all zero", 108, 3, 32, argb, {0x00112233, 0x00FF00FF}, false},
        {"alpha bit fields, all zero", 40, 6, 32, argb, {0x00112233, 0x00FF00FF}, false},
        {"16-bit alpha bit fields, all zero", 40, 6, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x0123, 0x0F0F}, false},
        {"V5, varying", 124, 3, 32, argb, {0x00112233, 0x80FF00FF}, true},
        {"V5, all opaque", 124, 3, 32, argb, {0xFF112233, 0xFFFF00FF}, true},
        {"alpha bit fields, varying", 40, 6, 32, argb, {0x01112233, 0x00FF00FF}, true},
    };
    for (const TCase& c : cases) {
        TBmpSpec s;
        s.HeaderSize = c.HeaderSize;
        s.Compression = c.Compression;
        s.BitCount = c.BitCount;
        // Height is left at the spec's default, which has to suit the single row packed below.
        s.Width = 2;
        s.Masks = c.Masks;
        s.Pixels = PackRows(c.BitCount, {c.Pixels});
        const auto image = Decode(BuildBmp(s));
        // One pixel with a non-zero alpha is enough: both "varying" cases pair such a pixel with
        // one whose alpha is 0, once in second place and once in first.
        EXPECT_EQ(image->AlphaFormat() == afDefined, c.Alpha) << c.Name;
        // The colour must be right whether or not the alpha counts. In the 16-bit case 0x0123 has
        // channels 1, 2 and 3 of 15, which scale to 11, 22 and 33.
        EXPECT_EQ(PixelsOf(*image).front(), 0x112233u) << c.Name;
    }
}

TEST(BmpRead, OlderAndNewerHeaders) {
    TBmpSpec core;  // OS/2: 16-bit sizes, three-byte colour entries
    core.HeaderSize = 12;
    core.Width = 3;
    core.Height = 2;
    core.BitCount = 4;
    // The 12-byte header has no field for a colour count, so a 4-bit file must carry all 16
    // entries. Those not set below stay white, which is why index 2 in the bottom row shows W.
    core.Table.assign(16, W);
    core.Table[0] = R;
    core.Table[1] = G;
    core.Table[15] = B;
    core.Pixels = PackRows(4, BottomUp({{0, 1, 15}, {15, 2, 0}}));
    auto image = Decode(BuildBmp(core));
    EXPECT_EQ(image->Format(), pf4bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{R, G, B, B, W, R}));

    TBmpSpec v4;
    v4.HeaderSize = 108;
    v4.Width = 2;
    v4.Height = 1;
    v4.BitCount = 24;
    v4.Pixels = PackRows(24, {{0x010203, B}});
    image = Decode(BuildBmp(v4));
    EXPECT_EQ(image->Format(), pf24bit);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0x010203, B}));
}

TEST(BmpRead, Rle8RunsLiteralsDeltaAndUnwrittenPixels) {
    // Index 0 is black, so in the picture expected below K marks the pixels that the codes skip.
    TBmpSpec s = RleSpec(1, 6, 3, {K, R, G, B});
    s.Pixels = {
        3, 1,             // bottom row: three of index 1
        0, 3, 2, 3, 2, 0, // literal of three, padded to a word
        0, 0,             // end of line
        2, 3,             // middle row: two of index 3
        0, 2, 1, 1,       // delta: one right, one up
        2, 2,             // top row from x = 3: two of index 2
        0, 1,             // end of bitmap
    };
    auto image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf8bit);
    // The delta starts after the two pixels of the middle row, at x = 2, and lands at x = 3 in the
    // top row, where the run of two fills x = 3 and 4. The pixels jumped over, and the top row's
    // last one, keep index 0.
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{
                                    K, K, K, G, G, K,  //
                                    B, B, K, K, K, K,  //
                                    R, R, R, G, B, G,  //
                                }));
}

TEST(BmpRead, Rle4AlternatesNibbles) {
    TBmpSpec s = RleSpec(2, 5, 2, {K, R, G, B});
    s.Pixels = {
        5, 0x12,                    // bottom row: 1 2 1 2 1
        0, 0,                       // end of line
        0, 5, 0x31, 0x23, 0x10, 0,  // literal of five nibbles: three bytes and a pad
        0, 1,                       // end of bitmap
    };
    auto image = Decode(BuildBmp(s));
    EXPECT_EQ(image->Format(), pf4bit);
    // The literal's nibbles are 3 1 2 3 1, giving B R G B R in the top row; the sixth nibble only
    // fills up the third byte. The run 5, 0x12 gives R G R G R below it.
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{B, R, G, B, R, R, G, R, G, R}));
}

TEST(BmpRead, StartsAtTheStreamPositionAndStopsAfterThePixels) {
    TBmpSpec s;
    s.Width = 2;
    s.Height = 2;
    // Not passed through BottomUp, so R G is the bottom row and the picture reads B W over R G.
    s.Pixels = PackRows(24, {{R, G}, {B, W}});
    const TBytes bmp = BuildBmp(s);
    TBytes framed = {1, 2, 3, 4, 5};
    PutBytes(framed, bmp);
    PutBytes(framed, {9, 9, 9});
    TMemoryStream stream;
    LoadBytes(stream, framed);
    // The picture begins after the five leading bytes, so the pixel offset in its header has to be
    // counted from here and not from the start of the stream.
    stream.SetPosition(5);
    auto image = ReadBmp(stream);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{B, W, R, G}));
    // The reader must leave the three trailing 9s unread, so that a picture embedded in other data
    // can be followed by further reads.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(5 + bmp.size()));
}

TEST(BmpRead, PixelOffsetIsHonoured) {
    TBmpSpec s;
    s.Width = 1;
    s.Height = 1;
    s.Pixels = {0xEE, 0xEE, 0xEE, 0xEE, 0x33, 0x22, 0x11, 0x00};  // four filler bytes first
    // The offset is 58, four bytes past the end of the headers. Reading straight after the headers
    // would yield 0xEEEEEE instead of 0x112233.
    s.OffBits = 14 + 40 + 4;
    EXPECT_EQ(PixelsOf(*Decode(BuildBmp(s))), (std::vector<uint32_t>{0x112233}));
}

TEST(BmpRead, AcceptsFilesThatStopRightAfterTheLastPixel) {
    TBmpSpec s;
    s.Width = 1;
    s.Height = 2;
    s.Pixels = PackRows(24, {{R}, {G}});
    TBytes file = BuildBmp(s);
    // One 24-bit pixel takes 3 bytes and is padded to 4, so dropping a byte loses no pixel data.
    // Compare the "pixels truncated" case further down, where the rows have no padding and the
    // same cut must fail.
    file.pop_back();  // the last row's padding byte
    EXPECT_EQ(PixelsOf(*Decode(file)), (std::vector<uint32_t>{G, R}));

    TBmpSpec rle = RleSpec(1, 2, 2, {K, B});
    // The bottom row is a run of two, then comes an end of line, then two runs of one that finish
    // the top row as B K. Every pixel is written, so the missing end marker is tolerated.
    rle.Pixels = {2, 1, 0, 0, 1, 1, 1, 0};  // no end of bitmap after the top row's last pixel
    EXPECT_EQ(PixelsOf(*Decode(BuildBmp(rle))), (std::vector<uint32_t>{B, K, B, B}));
}

// The bytes of a row that hold pixels (the padding left out).
size_t UsedRowBytes(const TBitmapImage& Image) {
    return (static_cast<size_t>(Image.Width()) * static_cast<size_t>(Image.BitsPerPixel()) + 7) / 8;
}

// Random pixels and a random colour table (of an indexed image).
void FillRandomly(TBitmapImage& Image, std::mt19937& Random) {
    // Only the bytes that hold pixels are filled; the padding is left as it was.
    for (int32_t y = 0; y < Image.Height(); ++y)
        for (size_t i = 0; i < UsedRowBytes(Image); ++i) Image.ScanLine(y)[i] = static_cast<uint8_t>(Random());
    // The fourth byte of an entry stays 0 because the round trip compares whole entries.
    for (TRGBQuad& q : Image.ColorTable())
        q = {static_cast<uint8_t>(Random()), static_cast<uint8_t>(Random()), static_cast<uint8_t>(Random()), 0};
}

TEST(BmpWrite, RoundTripInEveryDepth) {
    // The fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(static_cast<int>(format));
        // A width of 13 leaves a partly used last byte at 1 and 4 bits and needs row padding at
        // every depth but 32, where 13 pixels take 52 bytes.
        TBitmapImage image(13, 5, format);
        FillRandomly(image, random);

        TMemoryStream stream;
        WriteBmp(stream, image);
        const TBytes& file = stream.Bytes();
        // 54 is the 14-byte file header plus the 40-byte info header. This has to be an ASSERT, as
        // the next checks index into those bytes.
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file[28], image.BitsPerPixel());
        EXPECT_EQ(file[30], format == pf16bit ? 3 : 0) << "5-6-5 needs bit fields, 5-5-5 is plain";
        EXPECT_GT(file[22], 0) << "rows bottom-up";

        stream.SetPosition(0);
        auto back = ReadBmp(stream);
        EXPECT_EQ(stream.Position(), static_cast<int64_t>(file.size()));
        EXPECT_EQ(back->Format(), format);
        // The sizes are asserted because the row comparison below would otherwise read outside a
        // smaller image.
        ASSERT_EQ(back->Width(), 13);
        ASSERT_EQ(back->Height(), 5);
        EXPECT_EQ(back->ColorTable(), image.ColorTable());
        // The comparison covers whole bytes, so the three spare bits at 1 bit per pixel and the
        // spare nibble at 4 bits must survive the trip as well.
        for (int32_t y = 0; y < 5; ++y)
            EXPECT_EQ(std::memcmp(back->ScanLine(y), image.ScanLine(y), UsedRowBytes(image)), 0) << "row " << y;
    }
}

// Written as 24 bits row by row: the same file as a 24-bit copy of the whole
// image written in its own depth.
TEST(BmpWrite, TwentyFourBitsFromEveryDepthMatchAConvertedCopy) {
    std::mt19937 random(11);
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(static_cast<int>(format));
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(13, 5);
        TBitmapImage& image = *bitmap.MutableImage();
        FillRandomly(image, random);

        TMemoryStream rows;
        // This call converts while writing and works from the original image, whereas the copy
        // below is converted first and then written in its own depth.
        WriteBmp(rows, image, TBmpDepth::TwentyFour);
        TBitmap copy;
        copy.Assign(&bitmap);
        copy.SetPixelFormat(pf24bit);
        TMemoryStream whole;
        WriteBmp(whole, *copy.Image());
        // Comparing the complete files covers headers and row padding as well as pixels.
        EXPECT_EQ(rows.Bytes(), whole.Bytes());
    }
}

struct TDamagedCase {
    const char* Name;
    TBytes File;
};

// File is taken by value, so good stays intact and calls can be nested. The write is 32 bits wide:
// at BitCount it also covers the low half of Compression, which is 0 in good and stays 0 for the
// small depths used.
TBytes With(TBytes File, size_t At, uint32_t Value) {
    SetU32(File, At, Value);
    return File;
}
// The minimum keeps resize from lengthening a file that is already shorter than Size.
TBytes Cut(TBytes File, size_t Size) {
    File.resize(std::min(File.size(), Size));
    return File;
}
// The height is fixed at 2, which the cases about the last row and the early end rely on.
TBytes Rle(uint32_t Compression, int32_t Width, TBytes Data) {
    TBmpSpec s = RleSpec(Compression, Width, 2, {K, R});
    s.Pixels = std::move(Data);
    return BuildBmp(s);
}

// Offsets in a file with a 40-byte header.
constexpr size_t OffBits = 10, Width = 18, Height = 22, BitCount = 28, Compression = 30, HeaderSize = 14;

TEST(BmpRead, DamagedFilesRaiseInvalidGraphic) {
    TBmpSpec plain;
    plain.Width = 4;
    plain.Height = 4;
    // Four pixels of 3 bytes make 12-byte rows without padding, four rows in all. Cutting a single
    // byte therefore takes away part of a pixel.
    plain.Pixels = TBytes(48, 0x40);
    const TBytes good = BuildBmp(plain);

    TBmpSpec indexed;
    indexed.Width = 4;
    indexed.Height = 1;
    indexed.BitCount = 8;
    // The full table takes 1024 bytes, so the cut 100 bytes into it leaves 25 entries.
    indexed.Table.assign(256, G);
    indexed.Pixels = {1, 2, 3, 4};
    const TBytes good8 = BuildBmp(indexed);

    TBmpSpec fields;
    fields.Width = 1;
    fields.BitCount = 16;
    fields.Compression = 3;
    fields.Masks = {0, 0, 0};
    fields.Pixels = {0, 0, 0, 0};
    TBytes noMasks = BuildBmp(fields);
    // Cuts off the masks and the pixels. The pixel offset is then moved back to 54, so that it
    // does not point past the shortened file.
    noMasks.resize(14 + 40);
    SetU32(noMasks, OffBits, 14 + 40);

    // Each entry starts from a good file or a short run-length stream and breaks it in one place.
    // Writing 0x4D58 over the signature gives the letters X and M. The overflow case asks for
    // about 2^62 pixels of 32 bits, 2^67 bits in all, more than 64 bits can count. In the
    // run-length cases {4, 1, 0, 0} completes the bottom row and stops, leaving the top row
    // unwritten, and a delta of 3 rows leaves a picture of 2.
    const std::vector<TDamagedCase> cases = {
        {"empty file", {}},
        {"only the signature", {'B', 'M'}},
        {"bad signature", With(good, 0, 0x4D58)},
        {"file header only", Cut(good, 14)},
        {"info header cut", Cut(good, 30)},
        {"header size 0", With(good, HeaderSize, 0)},
        {"header size 41", With(good, HeaderSize, 41)},
        {"header size beyond the file", With(good, HeaderSize, 124)},
        {"zero width", With(good, Width, 0)},
        {"negative width", With(good, Width, static_cast<uint32_t>(-4))},
        {"zero height", With(good, Height, 0)},
        {"most negative height", With(good, Height, static_cast<uint32_t>(INT32_MIN))},
        {"width above the maximum", With(good, Width, 70000)},
        {"too many pixels", With(With(good, Width, 30000), Height, 30000)},
        {"size overflow", With(With(With(good, Width, 0x7FFFFFFF), Height, 0x7FFFFFFF), BitCount, 32)},
        {"depth 0", With(good, BitCount, 0)},
        {"depth 7", With(good, BitCount, 7)},
        {"depth 64", With(good, BitCount, 64)},
        {"JPEG compression", With(good, Compression, 4)},
        {"PNG compression", With(good, Compression, 5)},
        {"unknown compression", With(good, Compression, 9)},
        {"RLE8 at 24 bits", With(good, Compression, 1)},
        {"pixel offset beyond the end", With(good, OffBits, 4000)},
        {"pixel offset inside the header", With(good, OffBits, 20)},
        {"pixels truncated", Cut(good, good.size() - 1)},
        {"colour table truncated", Cut(good8, 14 + 40 + 100)},
        {"empty bit-field masks", BuildBmp(fields)},
        {"bit-field masks missing", noMasks},
        {"RLE8 run overflows the row", Rle(1, 4, {5, 1, 0, 1})},
        {"RLE8 literal overflows the row", Rle(1, 4, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1})},
        {"RLE8 literal cut short", Rle(1, 4, {0, 4, 1, 1})},
        {"RLE8 delta past the right edge", Rle(1, 4, {0, 2, 5, 0, 0, 1})},
        {"RLE8 delta past the last row", Rle(1, 4, {0, 2, 0, 3, 0, 1})},
        {"RLE8 delta cut short", Rle(1, 4, {0, 2, 1})},
        {"RLE8 run after the last row", Rle(1, 4, {0, 0, 0, 0, 1, 1, 0, 1})},
        {"RLE8 ends before the bitmap does", Rle(1, 4, {4, 1, 0, 0})},
        {"RLE4 run overflows the row", Rle(2, 3, {4, 0x11, 0, 1})},
        {"RLE4 literal overflows the row", Rle(2, 3, {0, 4, 0x11, 0x11, 0, 1})},
    };
    for (const TDamagedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only EInvalidGraphic is caught. An exception of another type leaves the loop and fails
        // the test, and a file that decodes is reported without stopping the remaining cases.
        try {
            Decode(c.File);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(e.Message().empty());
        }
    }
}

}  // namespace
