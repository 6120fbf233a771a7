// Files built to cost or mislead: damaged TIFF blocks, TIFF tiles far larger
// than their page, PNG text chunks that inflate to megabytes, GIF screens that
// are almost all empty. Each is refused with a clear message or loaded at the
// cost of its picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <png.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/TiffMemoryFile.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

void Load(TBitmap& Bitmap, const std::string& Bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    stream.SetPosition(0);
    Bitmap.LoadFromStream(stream);
}

// The message Load raises, or "" when it loads.
std::string LoadError(TBitmap& Bitmap, const std::string& Bytes) {
    try {
        Load(Bitmap, Bytes);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

// ---- TIFF ------------------------------------------------------------------

struct TTiffPage {
    uint32_t Width = 32, Height = 64;
    uint16_t Bits = 8, Samples = 3, Photometric = PHOTOMETRIC_RGB, Planar = PLANARCONFIG_CONTIG;
    uint32_t TileSide = 0;  // 0: strips of RowsPerStrip rows
    uint32_t RowsPerStrip = 16;
};

// A deflate-compressed page whose blocks hold a byte pattern (zeros with Zeros).
std::string WriteTiff(const TTiffPage& Page, bool Zeros = false) {
    TTiffMemoryFile file({}, TTiffMemoryFile::TMode::Write);
    TIFF* tiff = file.Tiff();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Page.Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, Page.Height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, Page.Bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, Page.Samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, Page.Photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, Page.Planar);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    const bool tiled = Page.TileSide != 0;
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, Page.TileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, Page.TileSide);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, Page.RowsPerStrip);
    }
    const uint32_t blocks = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::vector<uint8_t> data(static_cast<size_t>(tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff)), 0);
    for (uint32_t b = 0; b < blocks; ++b) {
        if (!Zeros)
            for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + b * 31);
        const tmsize_t size = static_cast<tmsize_t>(data.size());
        if ((tiled ? TIFFWriteEncodedTile(tiff, b, data.data(), size) : TIFFWriteEncodedStrip(tiff, b, data.data(), size)) < 0)
            ADD_FAILURE() << "libtiff: " << file.Error();
    }
    TIFFWriteDirectory(tiff);
    file.Close();
    return {file.Bytes().begin(), file.Bytes().end()};
}

// Overwrites the second strip or tile's compressed bytes, so that inflating it fails.
std::string DamageSecondBlock(std::string Bytes) {
    TTiffMemoryFile file(std::vector<uint8_t>(Bytes.begin(), Bytes.end()), TTiffMemoryFile::TMode::Read);
    TIFF* tiff = file.Tiff();
    const bool tiled = TIFFIsTiled(tiff) != 0;
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    TIFFGetField(tiff, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts);
    EXPECT_TRUE(offsets && counts);
    if (offsets && counts) std::fill_n(Bytes.begin() + static_cast<std::ptrdiff_t>(offsets[1]), counts[1], '\xFF');
    return Bytes;
}

// Gives the page's orientation tag a value libtiff reports as an error and goes on past.
std::string WithBadOrientation(std::string Bytes) {
    const auto u16 = [&](size_t at) { return uint32_t(uint8_t(Bytes[at])) | uint32_t(uint8_t(Bytes[at + 1])) << 8; };
    EXPECT_EQ(Bytes.substr(0, 2), "II");
    const size_t ifd = u16(4) | u16(6) << 16;
    for (size_t e = 0, n = u16(ifd); e < n; ++e) {
        const size_t entry = ifd + 2 + 12 * e;
        if (u16(entry) == TIFFTAG_ORIENTATION) Bytes[entry + 8] = 9;
    }
    return Bytes;
}

struct TDamageCase {
    const char* Name;
    TTiffPage Page;
};

// A damaged block fails the load with libtiff's decoding error, on every path
// a page can take, and not under the text of an earlier bad tag.
TEST(HostileTiff, DamagedBlockFailsWithTheErrorThatStoppedIt) {
    const TDamageCase cases[] = {
        {"8-bit RGB strips (read by lines)", {}},
        {"1-bit gray strips", {.Bits = 1, .Samples = 1, .Photometric = PHOTOMETRIC_MINISBLACK}},
        {"4-bit gray strips", {.Bits = 4, .Samples = 1, .Photometric = PHOTOMETRIC_MINISBLACK}},
        {"RGB tiles", {.Width = 32, .Height = 32, .TileSide = 16}},
        {"RGB separate planes", {.Planar = PLANARCONFIG_SEPARATE}},
    };
    for (const TDamageCase& c : cases) {
        const std::string good = WriteTiff(c.Page);
        TTIFFBitmap loaded;
        ASSERT_EQ(LoadError(loaded, good), "") << c.Name;
        for (const std::string& bad : {DamageSecondBlock(good), WithBadOrientation(DamageSecondBlock(good))}) {
            TTIFFBitmap tiff;
            const std::string error = LoadError(tiff, bad);
            EXPECT_THAT(error, HasSubstr("Decoding error")) << c.Name;
            EXPECT_THAT(error, Not(HasSubstr("Orientation"))) << c.Name;
            EXPECT_TRUE(tiff.Empty()) << c.Name;
        }
    }
}

struct TTileCase {
    uint32_t PageSide, TileSide;
    bool Loads;
};

// A tile may exceed its page only up to the page rounded up to multiples of
// 16 pixels, or 512 x 512; libtiff would allocate a larger one whole.
TEST(HostileTiff, TilesLargerThanThePageNeedsAreRefused) {
    const TTileCase cases[] = {
        {1, 256, true}, {1, 512, true}, {1, 1024, false}, {520, 528, true}, {520, 544, false}, {600, 608, true},
    };
    for (const TTileCase& c : cases) {
        TTiffPage page{.Width = c.PageSide, .Height = c.PageSide, .TileSide = c.TileSide};
        TTIFFBitmap tiff;
        const std::string error = LoadError(tiff, WriteTiff(page, true));
        if (c.Loads) {
            EXPECT_EQ(error, "") << c.PageSide << " / " << c.TileSide;
            EXPECT_EQ(tiff.Width(), int32_t(c.PageSide));
        } else {
            EXPECT_THAT(error, HasSubstr("tile of")) << c.PageSide << " / " << c.TileSide;
            EXPECT_TRUE(tiff.Empty());
        }
    }
}

// ---- PNG -------------------------------------------------------------------

void AppendPng(png_structp Png, png_bytep Data, size_t Length) {
    static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Length);
}

// A 1 x 1 gray picture after Count zTXt chunks, each inflating to TextBytes.
std::string PngWithTextChunks(int Count, size_t TextBytes) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendPng, nullptr);
    png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::string text(TextBytes, 'a');
    std::vector<png_text> texts(static_cast<size_t>(Count));
    for (png_text& t : texts) {
        t.compression = PNG_TEXT_COMPRESSION_zTXt;
        t.key = const_cast<char*>("Comment");
        t.text = text.data();
        t.text_length = text.size();
    }
    png_set_text_compression_level(png, 1);
    png_set_text(png, info, texts.data(), Count);
    png_write_info(png, info);
    png_byte pixel = 200;
    png_write_row(png, &pixel);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The most memory in use (by malloc's count) seen at any read of the stream.
class TMemoryWatchStream : public TMemoryStream {
public:
    int32_t Read(void* Buffer, int32_t Count) override {
        const struct mallinfo2 now = mallinfo2();
        FPeak = std::max(FPeak, now.uordblks + now.hblkhd);
        return TMemoryStream::Read(Buffer, Count);
    }
    size_t Peak() const { return FPeak; }

private:
    size_t FPeak = 0;
};

size_t InUse() {
    const struct mallinfo2 now = mallinfo2();
    return now.uordblks + now.hblkhd;
}

// Loads Bytes as a PNG with the photo settings off, then on; Check sees each
// load's outcome (the message, "" when it loads) and the most memory in use
// above the start while libpng read the stream. (Under a sanitizer, malloc's
// counts stay 0.)
void LoadWatchingMemory(const std::string& Bytes, const std::function<void(const std::string&, size_t)>& Check) {
    for (const bool settings : {false, true}) {
        TPhotoSettings::SetApplyOrientation(settings);
        TPhotoSettings::SetApplyColorProfile(settings);
        TMemoryWatchStream stream;
        stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
        stream.SetPosition(0);
        const size_t before = InUse();
        std::string error;
        try {
            TPNGBitmap png;
            png.LoadFromStream(stream);
        } catch (const EInvalidGraphic& e) {
            error = e.Message();
        }
        SCOPED_TRACE(settings ? "photo settings on" : "photo settings off");
        Check(error, stream.Peak() > before ? stream.Peak() - before : 0);
    }
    TPhotoSettings::SetApplyOrientation(false);
    TPhotoSettings::SetApplyColorProfile(false);
}

// Text chunks are skipped unread: 8 MB of text costs nothing to hold while the
// picture loads.
TEST(HostilePng, TextChunksAreNotInflated) {
    LoadWatchingMemory(PngWithTextChunks(8, size_t{1} << 20), [](const std::string& Error, size_t Peak) {
        EXPECT_EQ(Error, "");
        EXPECT_LT(Peak, size_t{3} << 20);
    });
}

// A 1 x 1 picture with an eXIf chunk before its image data that declares
// DeclaredLength bytes but holds only a few.
std::string PngWithLongExifChunk(uint32_t DeclaredLength) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendPng, nullptr);
    png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte pixel = 200;
    png_write_row(png, &pixel);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const std::string chunk = std::string{static_cast<char>(DeclaredLength >> 24), static_cast<char>(DeclaredLength >> 16),
                                          static_cast<char>(DeclaredLength >> 8), static_cast<char>(DeclaredLength)} +
                              "eXIfMM\0*" + std::string(16, '\0');
    const size_t afterHeader = 8 + 4 + 4 + 13 + 4;  // signature, then IHDR's length, type, data and CRC
    return bytes.insert(afterHeader, chunk);
}

// An eXIf chunk that says it is far longer than the file is refused as cut
// short without libpng allocating the length it declares.
TEST(HostilePng, AnExifChunkLongerThanTheFileCostsNothing) {
    LoadWatchingMemory(PngWithLongExifChunk(uint32_t{1} << 29), [](const std::string& Error, size_t Peak) {
        EXPECT_NE(Error, "");
        EXPECT_LT(Peak, size_t{3} << 20);
    });
}

// ---- GIF -------------------------------------------------------------------

int AppendGif(GifFileType* Gif, const GifByteType* Data, int Length) {
    static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Data), static_cast<size_t>(Length));
    return Length;
}

struct TFrame {
    int Left, Top, Width, Height;
};

// A screen of W x H with frames of colour 1 on colour 0.
std::string GifWithFrames(int Width, int Height, const std::vector<TFrame>& Frames) {
    std::string bytes;
    const GifColorType colors[2] = {{0, 0, 0}, {255, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
    EGifPutScreenDesc(gif, Width, Height, 1, 0, map);
    for (const TFrame& f : Frames) {
        EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, nullptr);
        std::vector<GifPixelType> row(static_cast<size_t>(f.Width), 1);
        for (int y = 0; y < f.Height; ++y) EGifPutLine(gif, row.data(), f.Width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

struct TScreenCase {
    const char* Name;
    int Width, Height;
    std::vector<TFrame> Frames;
    bool Loads;
};

// A screen of more than 2^22 pixels must be at most 64 times what its frames draw.
TEST(HostileGif, MostlyEmptyScreensAreRefused) {
    const TScreenCase cases[] = {
        {"one pixel on 2100 x 2100", 2100, 2100, {{0, 0, 1, 1}}, false},
        {"262 x 262 on 2100 x 2100", 2100, 2100, {{5, 5, 262, 262}}, false},
        {"263 x 263 on 2100 x 2100", 2100, 2100, {{5, 5, 263, 263}}, true},
        {"one pixel on 2048 x 2048 (2^22)", 2048, 2048, {{0, 0, 1, 1}}, true},
        {"two pixels in opposite corners", 4096, 4096, {{0, 0, 1, 1}, {4095, 4095, 1, 1}}, false},
        {"an ordinary picture", 300, 200, {{0, 0, 300, 200}}, true},
    };
    for (const TScreenCase& c : cases) {
        TGIFBitmap gif;
        const std::string error = LoadError(gif, GifWithFrames(c.Width, c.Height, c.Frames));
        if (c.Loads) {
            EXPECT_EQ(error, "") << c.Name;
            EXPECT_EQ(gif.Width(), c.Width) << c.Name;
        } else {
            EXPECT_THAT(error, HasSubstr("screen of")) << c.Name;
            EXPECT_TRUE(gif.Empty()) << c.Name;
        }
    }
}

}  // namespace
