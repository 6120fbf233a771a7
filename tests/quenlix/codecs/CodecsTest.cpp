// The picture formats beyond JPEG: each decodes the pixels its library's files
// hold, keeps alpha as straight alpha, writes losslessly where the format is
// lossless, and fails cleanly on broken data.
#include <gtest/gtest.h>

#include <png.h>
#include <webp/decode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "CodecFixtures.h"
#include "../jpeg/JpegTestSupport.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/PngImageData.h"
#include "quenlix/codecs/PngRowFilter.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace {

// Writing leaves the stream's position at the end, so it must go back to 0 or the decoder would
// find nothing to read. An empty string skips the write, and the bitmap is then given a stream of
// no bytes, which the TIFF test of broken data uses.
void Load(TBitmap& Bitmap, const std::string& Bytes) {
    TMemoryStream stream;
    if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    stream.SetPosition(0);
    Bitmap.LoadFromStream(stream);
}

// The returned string is a copy of the stream's memory, so it stays valid after the local stream
// is gone.
std::string Save(TBitmap& Bitmap) {
    TMemoryStream stream;
    Bitmap.SaveToStream(stream);
    return {reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

// The sizes are asserted first, so a wrong size is reported as such and not as a long list of
// differing pixels. A failed ASSERT leaves this helper only; the calling test goes on.
void ExpectPixels(const TBitmap& Bitmap, const TFixture& Fixture) {
    ASSERT_EQ(Bitmap.Width(), Fixture.Width);
    ASSERT_EQ(Bitmap.Height(), Fixture.Height);
    EXPECT_EQ(Bitmap.AlphaFormat() == afDefined, Fixture.HasAlpha);
    EXPECT_EQ(PixelsOf(Bitmap), Fixture.Pixels);
}

// The order matters: the test of broken data takes entry 10, rgba8, by its index. The names become
// parts of test names, so they must be unique and hold only letters, digits and underscores.
const TPngKind kPngKinds[] = {
    {"gray1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"gray2", PNG_COLOR_TYPE_GRAY, 2, false, false},
    {"gray4_interlaced", PNG_COLOR_TYPE_GRAY, 4, true, false},
    {"gray8_trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
    {"gray16", PNG_COLOR_TYPE_GRAY, 16, false, false},
    {"gray_alpha8", PNG_COLOR_TYPE_GA, 8, false, false},
    {"gray_alpha16", PNG_COLOR_TYPE_GA, 16, true, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"rgb8_trns", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgb16_interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
    {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
    {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    {"palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    {"palette8_trns_interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
};

class PngKinds : public ::testing::TestWithParam<TPngKind> {};

// The second check compares with the fixture again and not with the first decode. For the 16-bit
// kinds, lossless therefore means the fixture's 8-bit pixels, not the file's samples.
TEST_P(PngKinds, DecodeToTheFilesPixelsAndSaveBackLosslessly) {
    const TFixture fixture = MakePng(GetParam());
    TPNGBitmap png;
    Load(png, fixture.Bytes);
    ExpectPixels(png, fixture);

    TPNGBitmap again;
    Load(again, Save(png));
    ExpectPixels(again, fixture);
}

INSTANTIATE_TEST_SUITE_P(Png, PngKinds, ::testing::ValuesIn(kPngKinds),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PngBitmap, BrokenDataFailsOnceAndLeavesTheImage) {
    const TFixture fixture = MakePng(kPngKinds[10]);
    std::string ihdrTooWide = fixture.Bytes;
    ihdrTooWide[16] = 0;  // width 0x00010000 + 13: above the largest bitmap
    ihdrTooWide[17] = 1;
    std::string badCrc = fixture.Bytes;
    // IHDR's 13 data bytes start at 16, after the signature (8), the length (4) and the type (4).
    // Its CRC is thus bytes 29 to 32, and this is the second of them.
    badCrc[30] ^= 0x55;  // inside the IHDR chunk's CRC
    for (const std::string& broken : {fixture.Bytes.substr(0, fixture.Bytes.size() / 2), fixture.Bytes.substr(0, 20),
                                      std::string("not a png"), ihdrTooWide, badCrc}) {
        TPNGBitmap png;
        // The bitmap starts with a 3 x 2 picture of its own, so a load that changed it before
        // failing would show in the size or the pixels.
        FillWithAlpha(png, 3, 2);
        const std::vector<uint8_t> before = PixelsOf(png);
        EXPECT_THROW(Load(png, broken), EInvalidGraphic);
        EXPECT_EQ(png.Width(), 3);
        EXPECT_EQ(PixelsOf(png), before);
    }
}

TEST(PngBitmap, SavesRGBWithoutAlphaAndRGBAWithIt) {
    TBitmap plain;
    plain.SetSize(4, 3);
    plain.Canvas()->SetPixels(1, 1, RGB(10, 20, 30));
    TPNGBitmap png;
    png.Assign(&plain);
    const std::string rgb = Save(png);
    // Byte 25 follows the width at 16, the height at 20 and the bit depth at 24.
    EXPECT_EQ(static_cast<uint8_t>(rgb[25]), PNG_COLOR_TYPE_RGB);  // IHDR colour type
    FillWithAlpha(png, 4, 3);
    const std::string rgba = Save(png);
    EXPECT_EQ(static_cast<uint8_t>(rgba[25]), PNG_COLOR_TYPE_RGBA);
    // libpng's own reader agrees with ours on our file.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, rgba.data(), rgba.size()));
    // This must come after the header is read, which sets the format to the file's own, and before
    // PNG_IMAGE_SIZE, which works from it: 4 x 3 pixels of 4 bytes give 48.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, PixelsOf(png));
}

TEST(PngBitmap, EmptyBitmapIsNotSaved) {
    TPNGBitmap png;
    TMemoryStream stream;
    EXPECT_THROW(png.SaveToStream(stream), EInvalidGraphicOperation);
    // The refusal has to come before the first write, or a caller's file would be left with part
    // of a header.
    EXPECT_EQ(stream.Size(), 0);
}

// A picture whose rows call for every filter: noise, ramps across, repeats of
// the row above, smooth slopes, and bands of zeros where the filters tie.
void FillForFilters(TBitmap& Bitmap, int32_t Width, int32_t Height, bool Alpha) {
    auto image = std::make_shared<TBitmapImage>(Width, Height, pfDevice);
    // A fixed seed makes the picture the same on every run. It must not be zero, since the shifts
    // and XORs below would then give zero for ever.
    uint32_t noise = 2463534242u;
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* p = image->ScanLine(y);
        // Bands of three rows, repeating every 15: rows 0 to 2 are noise, 3 to 5 a ramp, 6 to 8
        // copies of row 5, 9 to 11 a slope and 12 to 14 zeros.
        const int kind = (y / 3) % 5;
        if (kind == 2 && y > 0) {
            std::memcpy(p, image->ScanLine(y - 1), size_t(Width) * 4);
            continue;
        }
        // x counts bytes, not pixels, so the fourth byte of each pixel gets a value too, even in a
        // picture without alpha.
        for (int32_t x = 0; x < Width * 4; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            uint8_t v = 0;
            switch (kind) {
                case 0: v = uint8_t(noise); break;
                case 1: v = uint8_t(x * 3 + y); break;
                // x / 4 is the pixel's column, so a pixel's four bytes share one curve and differ
                // only by the two noise bits. Column 40 adds 40 * 40 / 16 = 100; larger sums wrap
                // at 256.
                case 3: v = uint8_t((x / 4) * (x / 4) / 16 + y * 2 + (noise & 3)); break;
                default: v = 0;
            }
            p[x] = v;
        }
    }
    if (Alpha) image->SetAlphaFormat(afDefined);
    Bitmap.SetImage(std::move(image));
}

// The bytes of a PNG file's IDAT chunks, joined.
std::string IdatOf(const std::string& Png) {
    std::string data;
    // The walk starts after the 8-byte signature and goes on while a chunk's fixed 12 bytes
    // (length, type and CRC) still fit. IHDR at 8 with 13 data bytes leads to the next chunk at 8
    // + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= Png.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(Png.data() + at);
        const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
        if (Png.compare(at + 4, 4, "IDAT") == 0) data += Png.substr(at + 8, length);
        at += 12 + length;
    }
    return data;
}

// Inflates a whole zlib stream of Size bytes, its checksum checked; empty if it fails.
std::string Inflate(const std::string& Zlib, size_t Size) {
    // The spare byte exposes a stream that is too long: one byte over gives a string of Size + 1,
    // and more than that makes uncompress fail. Neither can equal the expected rows.
    std::string out(Size + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(Zlib.data()),
                   static_cast<uLong>(Zlib.size())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// A failure gives an empty vector, which no picture's pixels equal, so callers need no check of
// their own.
std::vector<uint8_t> DecodeWithLibpng(const std::string& Png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, Png.data(), Png.size())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) return {};
    return decoded;
}

struct TPngSaveCase {
    int32_t Width;
    int32_t Height;
    bool Alpha;
};

// Our writer filters the rows and deflates them in strips on all cores; the
// file must hold libpng's own filtered rows (this pins the filter choice, ties
// included), decode to the picture, and be no more than 1 % larger.
TEST(PngWriter, HoldsLibpngsFilteredRowsAndThePicture) {
    const TPngSaveCase cases[] = {
        {1, 1, false}, {1, 40, true}, {61, 1, false}, {13, 9, true}, {33, 70, false},
        {517, 300, false},  // 465 KB filtered: two strips
        {600, 260, true},   // 624 KB: three strips
    };
    // Filled from libpng's rows, not from our writer's, so it tells whether the pictures
    // themselves are varied enough.
    std::set<int> filtersUsed;
    for (const TPngSaveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + (c.Alpha ? " RGBA" : " RGB"));
        TPNGBitmap png;
        FillForFilters(png, c.Width, c.Height, c.Alpha);
        const std::string ours = Save(png);
        EXPECT_EQ(static_cast<uint8_t>(ours[25]), c.Alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(DecodeWithLibpng(ours), PixelsOf(png));

        // The reference is made from the pixels the bitmap reports, so both writers start from the
        // same colours and alpha.
        const std::string plain = PlainLibpngPng(PixelsOf(png), c.Width, c.Height, c.Alpha);
        // Each row is one filter byte and then its pixels: 13 x 9 with alpha gives (13 * 4 + 1) *
        // 9 = 477.
        const size_t filtered = (size_t(c.Width) * (c.Alpha ? 4 : 3) + 1) * size_t(c.Height);
        const std::string expected = Inflate(IdatOf(plain), filtered);
        // Inflate gives an empty string on failure, so without this check two failed streams would
        // compare as equal below.
        ASSERT_EQ(expected.size(), filtered);
        EXPECT_TRUE(Inflate(IdatOf(ours), filtered) == expected);
        // The division rounds down, so a reference file under 100 bytes leaves no allowance at
        // all.
        EXPECT_LE(ours.size(), plain.size() + plain.size() / 100);
        // filtered / Height is the length of one row, so each step lands on a row's filter byte.
        for (size_t row = 0; row < filtered; row += filtered / size_t(c.Height)) filtersUsed.insert(expected[row]);
    }
    EXPECT_EQ(filtersUsed, (std::set<int>{0, 1, 2, 3, 4}));  // the pictures call for every filter
}

// Strips smaller than deflate's 32 KB window, down to one row each, still join
// into libpng's stream: each strip's dictionary reaches back over several.
TEST(PngWriter, StripsOfAnySizeJoinIntoOneStream) {
    TPNGBitmap png;
    FillForFilters(png, 97, 120, false);
    std::vector<const uint8_t*> rows;
    // These pointers lead into the bitmap's own image, so png must stay alive and unchanged while
    // the strips are made from them.
    for (int32_t y = 0; y < 120; ++y) rows.push_back(png.Image()->ScanLine(y));
    const size_t filtered = (97 * 3 + 1) * 120;
    const std::string expected = Inflate(IdatOf(PlainLibpngPng(PixelsOf(png), 97, 120, false)), filtered);
    // A row is 97 * 3 + 1 = 292 bytes and the whole picture 35040, so even the largest size here
    // cannot hold it in one strip.
    for (const size_t stripBytes : {size_t{1}, size_t{1000}, size_t{9000}, size_t{20000}}) {
        SCOPED_TRACE(stripBytes);
        const TPngImageData data(rows.data(), 97, 120, TPngChannels::RGB, stripBytes);
        std::string stream;
        int64_t pieces = 0;
        // The pieces are joined in the order they arrive, with nothing added, so together they
        // must form one zlib stream with its header and checksum.
        data.Write([&](const std::vector<uint8_t>& Piece) {
            stream.append(Piece.begin(), Piece.end());
            ++pieces;
        });
        EXPECT_EQ(pieces, data.StripCount());
        EXPECT_GT(pieces, 1);
        EXPECT_TRUE(Inflate(stream, filtered) == expected);
    }
}

// The vector scoring against the rule written out plainly, on random rows whose
// lengths fall on and off the 16-byte steps, with and without a row above.
TEST(PngWriter, FilterChoiceMatchesThePlainRule) {
    // The fixed seed gives the same rows on every run, so a failure can be repeated from the
    // width, pixel size and trial in its message.
    std::mt19937 random(7);
    for (const int bpp : {3, 4})
        for (int32_t width = 1; width <= 70; width += width < 12 ? 1 : 7)
            for (int trial = 0; trial < 6; ++trial) {
                const size_t n = size_t(width) * size_t(bpp);
                std::vector<uint8_t> row(n), above(n);
                for (size_t i = 0; i < n; ++i) {
                    // Small values make ties and near-ties common.
                    row[i] = uint8_t(trial % 2 ? random() : random() % 3);
                    // The two rows change between small and full values at different rates: trial
                    // 0 has both small, trial 1 both full, trial 2 only the current row small and
                    // trial 3 only the row above.
                    above[i] = uint8_t(trial % 3 ? random() : random() % 3);
                }
                const bool first = trial == 5;
                // The plain rule sees zeros above while the filter gets a null pointer, so this
                // checks that a missing row counts as zeros.
                if (first) std::fill(above.begin(), above.end(), 0);
                std::vector<uint8_t> candidates[5];
                for (int f = 0; f < 5; ++f)
                    for (size_t i = 0; i < n; ++i) {
                        // a is the same channel one pixel to the left, b the byte above and c the
                        // one above a. Left of the row's start a and c are 0.
                        const int a = i >= size_t(bpp) ? row[i - bpp] : 0, b = above[i];
                        const int c = i >= size_t(bpp) ? above[i - bpp] : 0;
                        // These are the distances of a + b - c from a, b and c with the terms
                        // cancelled. For a = 10, b = 20, c = 12 the estimate is 18 and the
                        // distances are 8, 2 and 6, so b is taken. Ties go to a, then to b.
                        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                        const int predictor[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
                        // The difference wraps to a byte: 5 less a predictor of 10 is stored as
                        // 251.
                        candidates[f].push_back(uint8_t(row[i] - predictor[f]));
                    }
                const TPngRowFilter filter(width, 2, bpp);
                int best = 0;
                size_t bestSum = SIZE_MAX;
                for (int f = 0; f < 5; ++f) {
                    size_t sum = 0;
                    // A byte counts by its distance from zero as a signed value, so 251 adds 5 and
                    // 128 adds 128.
                    for (const uint8_t v : candidates[f]) sum += v < 128 ? v : 256 - v;
                    // A one-pixel-wide picture tries None and Up only.
                    if (width == 1 && f != 0 && f != 2) continue;
                    // Only a strictly smaller sum wins, so a tie keeps the lower filter number.
                    // Rows of zeros score 0 with every filter and stay with 0.
                    if (sum < bestSum) best = f, bestSum = sum;
                }
                // One byte more than the row, for the filter number that goes before the filtered
                // bytes.
                std::vector<uint8_t> out(n + 1);
                filter.Filter(row.data(), first ? nullptr : above.data(), out.data());
                ASSERT_EQ(out[0], best) << "width " << width << ", " << bpp << " bytes a pixel, trial " << trial;
                EXPECT_TRUE(std::equal(candidates[best].begin(), candidates[best].end(), out.begin() + 1));
            }
}

// A stream that fails partway through the image data, after some strips went
// out: the stream's own exception reaches the caller, and the save stops there.
TEST(PngWriter, StreamFailureAmidTheStripsIsTheStreamsError) {
    TPNGBitmap png;
    FillForFilters(png, 600, 260, true);
    // A full save gives the length to fail within. The later saves are of the same picture, so
    // half of it falls amid their output.
    const size_t whole = Save(png).size();
    for (const bool limit : {false, true}) {
        SCOPED_TRACE(limit ? "short write" : "write throws");
        TProbeStream stream;
        (limit ? stream.AcceptLimit : stream.ThrowAfter) = int64_t(whole / 2);  // past the first strip
        EXPECT_THROW(png.SaveToStream(stream), EWriteError);
        EXPECT_GE(size_t(stream.Size()), whole / 2);
        // Anything shorter than the full file shows that the save did not carry on to the end
        // after the error.
        EXPECT_LT(size_t(stream.Size()), whole);
    }
}

// libpng hands the eXIf chunk over a byte at a time: what reaches the stream
// is gathered into large pieces, and the file is the same as written whole.
TEST(PngWriter, SmallPiecesReachTheStreamGathered) {
    // A 60 KB EXIF block: one directory whose one entry holds the bytes.
    const uint32_t valueBytes = 60000;
    // The header takes 8 bytes, the entry count 2, the entry 12 and the next-directory offset 4,
    // which puts the value at 26. The count is written low byte first: 60000 is 0x60, 0xEA, 0.
    std::vector<uint8_t> exif{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,  // one entry
                              0x7C, 0x92, 7, 0,                    // a maker note, UNDEFINED
                              uint8_t(valueBytes), uint8_t(valueBytes >> 8), uint8_t(valueBytes >> 16), 0,
                              26, 0, 0, 0,  // its bytes at 26
                              0, 0, 0, 0};
    for (uint32_t i = 0; i < valueBytes; ++i) exif.push_back(uint8_t(i * 7));
    TPNGBitmap png;
    FillForFilters(png, 300, 200, false);
    TPictureMetadata metadata;
    metadata.Exif = exif;
    png.SetMetadata(metadata);
    png.ApplySaveOptions(TSaveOptions{});  // metadata kept
    TProbeStream stream;
    png.SaveToStream(stream);
    // The block alone is over 60000 bytes, so passing on single bytes would take tens of thousands
    // of writes.
    EXPECT_LT(stream.Writes.size(), 100u);
    const std::string bytes = Save(png);
    // Equal sizes are asserted first because memcmp below reads bytes.size() bytes from both
    // buffers.
    ASSERT_EQ(size_t(stream.Size()), bytes.size());
    EXPECT_EQ(std::memcmp(stream.Memory(), bytes.data(), bytes.size()), 0);
    const std::string block(exif.begin(), exif.end());
    // A PNG stores eXIf data uncompressed, so the block must appear in the file byte for byte and
    // in one run.
    EXPECT_NE(bytes.find(block), std::string::npos) << "the eXIf chunk";
    TPNGBitmap back;
    Load(back, bytes);
    EXPECT_EQ(PixelsOf(back), PixelsOf(png));
}

TEST(PngWriter, PngcheckAcceptsAFileOfSeveralStrips) {
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) GTEST_SKIP() << "pngcheck is not installed";
    TPNGBitmap png;
    FillForFilters(png, 600, 260, true);
    TTempDir dir;
    const std::string path = dir.Path("strips.png");
    const std::string bytes = Save(png);
    WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Zero means that pngcheck ran and accepted the file. A run stopped by the time limit gives
    // another status, so it fails the test instead of hanging it.
    EXPECT_EQ(std::system(("timeout --kill-after=5 30 pngcheck -q '" + path + "' >/dev/null 2>&1").c_str()), 0);
}

TEST(GifBitmap, FirstImageWithItsTransparentColour) {
    for (const bool transparent : {false, true})
        for (const bool interlaced : {false, true}) {
            const TFixture fixture = MakeGif(transparent, interlaced);
            TGIFBitmap gif;
            Load(gif, fixture.Bytes);
            ExpectPixels(gif, fixture);
        }
    TGIFBitmap gif;
    EXPECT_THROW(Load(gif, MakeGif(true, false).Bytes.substr(0, 30)), EInvalidGraphic);
    EXPECT_TRUE(gif.Empty());
    // A picture is put in first so that the refusal comes from GIF saving itself and not from the
    // bitmap being empty.
    FillWithAlpha(gif, 2, 2);
    TMemoryStream stream;
    EXPECT_THROW(gif.SaveToStream(stream), EInvalidGraphicOperation);
}

TEST(WebPBitmap, LosslessWithAlphaRoundTrips) {
    const TFixture fixture = MakeLosslessWebP();
    TWebPBitmap webp;
    Load(webp, fixture.Bytes);
    ExpectPixels(webp, fixture);

    // Set before saving because the comparison below is exact; the next test saves without it and
    // has to allow for loss.
    webp.SetCompression(TWebPCompression::Lossless);
    const std::string saved = Save(webp);
    // Another reader: libwebp's own decoder, straight from our bytes.
    int w = 0, h = 0;
    uint8_t* decoded = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), &w, &h);
    ASSERT_NE(decoded, nullptr);
    // The decoder returns rows without padding, so w * h * 4 bytes are the whole picture in the
    // fixture's B, G, R, A order.
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + w * h * 4), fixture.Pixels);
    // The buffer belongs to libwebp's allocator and is released through it, after the vector above
    // has taken its copy.
    WebPFree(decoded);
}

TEST(WebPBitmap, LossyOutputIsReadableAndClose) {
    TBitmap plain;
    plain.SetSize(32, 16);
    plain.Canvas()->Brush()->SetColor(RGB(200, 100, 50));
    plain.Canvas()->FillRect({0, 0, 32, 16});
    TWebPBitmap webp;
    webp.Assign(&plain);
    TWebPBitmap again;
    Load(again, Save(webp));
    EXPECT_EQ(again.AlphaFormat(), afIgnored);
    // The value has red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte. The filled
    // colour would be 0xC86432 if nothing were lost.
    const uint32_t rgb = again.Image()->GetRGB(16, 8);
    EXPECT_NEAR(int(rgb >> 16), 200, 6);
    EXPECT_NEAR(int((rgb >> 8) & 0xFF), 100, 6);
    EXPECT_NEAR(int(rgb & 0xFF), 50, 6);
    // Read from the scan line itself, since PixelsOf gives 255 for a bitmap without alpha. Pixel
    // 16's fourth byte is at 4 * 16 + 3 = 67.
    EXPECT_EQ(again.Image()->ScanLine(8)[4 * 16 + 3], 0);  // the device format's fourth byte
    TWebPBitmap broken;
    EXPECT_THROW(Load(broken, Save(webp).substr(0, 40)), EInvalidGraphic);
}

TEST(TiffBitmap, ReadsEightAndSixteenBitPages) {
    // The 16-bit files are checked against 8-bit pixels as well, so this covers the reduction of
    // their samples, and the gray ones their spread to three channels.
    const TFixture fixtures[] = {MakeTiff(8, false), MakeTiff(16, false), MakeTiff(8, true), MakeTiff(16, true),
                                 MakeGrayTiff(8), MakeGrayTiff(16)};
    for (const TFixture& fixture : fixtures) {
        TTIFFBitmap tiff;
        Load(tiff, fixture.Bytes);
        ExpectPixels(tiff, fixture);
    }
}

TEST(TiffBitmap, SavesLosslesslyWithAndWithoutAlpha) {
    for (const bool alpha : {false, true}) {
        const TFixture fixture = MakeTiff(8, alpha);
        TTIFFBitmap tiff;
        Load(tiff, fixture.Bytes);
        // A fresh bitmap is used for the second load, so nothing left from the first can make the
        // comparison pass.
        TTIFFBitmap again;
        Load(again, Save(tiff));
        ExpectPixels(again, fixture);
    }
}

TEST(TiffBitmap, BrokenDataFails) {
    const TFixture fixture = MakeTiff(8, false);
    // The first is a bare TIFF header whose directory lies past the end. The second needs its
    // length of 11 given, as the string would otherwise end at the zero byte after "II*".
    for (const std::string& broken : {fixture.Bytes.substr(0, 8), std::string("II*\0garbage", 11), std::string()}) {
        TTIFFBitmap tiff;
        EXPECT_THROW(Load(tiff, broken), EInvalidGraphic);
        EXPECT_TRUE(tiff.Empty());
    }
}

}  // namespace
