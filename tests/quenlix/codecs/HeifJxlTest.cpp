// HEIC, AVIF and JPEG XL pictures: files made by libheif's and libjxl's own
// encoders load through TPicture upright, with their alpha and the pixels the
// library decodes; saving goes back through the same libraries; hostile
// headers are refused before any pixel buffer is made.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../jpeg/JpegTestSupport.h"
#include "CodecFixtures.h"
#include "HeifJxlFixtures.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/HEIFBitmap.h"
#include "quenlix/codecs/HeifReader.h"
#include "quenlix/codecs/JXLBitmap.h"
#include "quenlix/codecs/JxlWriter.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/color/HdrToneMap.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/metadata/ExifOrientation.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

void PrintTo(const TFixture& Fixture, std::ostream* Out) { *Out << Fixture.Width << " x " << Fixture.Height; }

namespace {

// Both photo settings as given for one test, off again afterwards.
class TPhotoSettingsScope {
public:
    TPhotoSettingsScope(bool Orientation, bool Profile) {
        TPhotoSettings::SetApplyOrientation(Orientation);
        TPhotoSettings::SetApplyColorProfile(Profile);
    }
    ~TPhotoSettingsScope() {
        TPhotoSettings::SetApplyOrientation(false);
        TPhotoSettings::SetApplyColorProfile(false);
    }
};

std::string WriteTemp(const TTempDir& Dir, const std::string& Name, const std::string& Bytes) {
    const std::string path = Dir.Path(Name);
    WriteFile(path, std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
    return path;
}

int MaxDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
    int most = A.size() == B.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(A.size(), B.size()); ++i) most = std::max(most, std::abs(int(A[i]) - int(B[i])));
    return most;
}

struct TFileCase {
    const char* Name;
    const char* Extension;
    std::function<TFixture()> Make;
    bool Orientation = false;  // the orientation setting on
    bool Profile = false;      // the colour-profile setting on
    bool DisplayP3 = false;    // expected: the library's pixels converted from Display P3
};

const TFileCase FileCases[] = {
    {"Heic8", "heic", [] { return MakeHeif({}); }},
    {"HeicAlpha", "heic", [] { return MakeHeif({.Alpha = true}); }},
    // Turned and mirrored by the container; the EXIF block saying otherwise is ignored.
    {"HeicIrotImir", "heic", [] { return MakeHeif({.Orientation = 5, .ExifOrientation = 3}); }, true, true},
    {"HeicRotated", "hif", [] { return MakeHeif({.Orientation = 8}); }},
    {"HeicGrid", "heif", [] { return MakeHeifGrid(2, 2, 32, 24); }, true, true},
    {"Avif8", "avif", [] { return MakeHeif({.Codec = THeifFixtureCodec::Av1}); }},
    {"Avif10", "avif", [] { return MakeHeif({.Codec = THeifFixtureCodec::Av1, .Bits = 10}); }},
    {"AvifAlpha", "avif", [] { return MakeHeif({.Codec = THeifFixtureCodec::Av1, .Alpha = true}); }, true, true},
    {"Heic10Alpha", "heic", [] { return MakeHeif({.Alpha = true, .Bits = 10}); }},
    {"HeicP3Nclx", "heic", [] { return MakeHeif({.Primaries = 12}); }, false, true, true},
    {"AvifP3Nclx", "avif", [] { return MakeHeif({.Codec = THeifFixtureCodec::Av1, .Primaries = 12}); }, false, true, true},
    {"HeicP3Icc", "heic", [] { return MakeHeif({.P3Profile = true}); }, false, true, true},
    {"HeicP3AsStored", "heic", [] { return MakeHeif({.Primaries = 12}); }},
    {"HeicP3IccAsStored", "heic", [] { return MakeHeif({.P3Profile = true}); }},
    {"JxlLossy", "jxl", [] { return MakeJxl({}); }, true, true},
    {"JxlLossless", "jxl", [] { return MakeJxl({.Lossless = true, .Alpha = true}); }},
    {"JxlSixteenBit", "jxl", [] { return MakeJxl({.Lossless = true, .Bits = 16}); }},
    {"JxlOrientation", "jxl", [] { return MakeJxl({.Lossless = true, .Alpha = true, .Orientation = 6}); }, true},
    {"JxlMirrored", "jxl", [] { return MakeJxl({.Lossless = true, .Orientation = 4}); }, true},
    {"JxlP3Icc", "jxl", [] { return MakeJxl({.Lossless = true, .Alpha = true, .Color = TJxlFixtureKind::P3Icc}); },
     false, true, true},
    {"JxlP3Encoding", "jxl", [] { return MakeJxl({.Lossless = true, .Color = TJxlFixtureKind::P3Encoding}); }, false,
     true, true},
    {"JxlP3IccAsStored", "jxl", [] { return MakeJxl({.Lossless = true, .Color = TJxlFixtureKind::P3Icc}); }},
    {"JxlFloat", "jxl", [] { return MakeJxl({.Lossless = true, .Alpha = true, .Bits = 32}); }},
    {"JxlRecompressedJpeg", "jxl", [] { return MakeJxl({.FromJpeg = true}); }, true, true},
    // Widths whose 3-byte rows are padded to 4 bytes in the bitmap.
    {"HeicPaddedRows", "heic", [] { return MakeHeif({.Width = 62, .Height = 18}); }},
    // Large enough for several bands of rows on each core, copied and then given back.
    {"HeicManyBands", "heic", [] { return MakeHeif({.Alpha = true, .Width = 1100, .Height = 900}); }},
    {"JxlPaddedRows", "jxl", [] { return MakeJxl({.Width = 63, .Height = 17}); }, true, true},
    {"JxlPaddedRowsTurned", "jxl", [] { return MakeJxl({.Lossless = true, .Orientation = 6, .Width = 63, .Height = 17}); },
     true},
};

class ModernFiles : public testing::TestWithParam<TFileCase> {};

TEST_P(ModernFiles, LoadUprightWithAlphaAndTheLibrarysPixels) {
    const TFileCase& c = GetParam();
    const TFixture fixture = c.Make();
    TTempDir dir;
    const std::string path = WriteTemp(dir, std::string("picture.") + c.Extension, fixture.Bytes);
    const TPhotoSettingsScope settings(c.Orientation, c.Profile);
    TPicture picture;
    picture.LoadFromFile(path);
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), fixture.Width);
    EXPECT_EQ(bitmap->Height(), fixture.Height);
    EXPECT_EQ(bitmap->Image()->HasAlpha(), fixture.HasAlpha);
    // Opaque colour pictures take 3 bytes a pixel, as the libraries give them.
    EXPECT_EQ(bitmap->Image()->BitsPerPixel(), fixture.HasAlpha ? 32 : 24);
    if (c.DisplayP3) {
        EXPECT_LE(MaxDifference(PixelsOf(*bitmap), ConvertP3ToSrgb(fixture.Pixels)), 1);
        EXPECT_GT(MaxDifference(fixture.Pixels, ConvertP3ToSrgb(fixture.Pixels)), 4);  // a real conversion
    } else {
        EXPECT_EQ(PixelsOf(*bitmap), fixture.Pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ModernFiles, testing::ValuesIn(FileCases),
                         [](const testing::TestParamInfo<TFileCase>& Info) { return std::string(Info.param.Name); });

TEST(ModernFiles, FixturesHoldWhatTheCasesSay) {
    EXPECT_EQ(MakeHeif({.Orientation = 6}).Width, 48);  // irot turns the 64 x 48 picture
    EXPECT_TRUE(MakeHeif({.Alpha = true}).HasAlpha);
    const TFixture grid = MakeHeifGrid(2, 2, 32, 24);
    EXPECT_EQ(grid.Width, 64);
    EXPECT_EQ(grid.Height, 48);
    const TFixture turned = MakeJxl({.Lossless = true, .Orientation = 6});
    EXPECT_NE(DecodeJxlAsLibrary(turned.Bytes, false).Pixels, turned.Pixels);
}

// Stored pixels without the orientation setting: JPEG XL's field is advice,
// like EXIF's.
TEST(JxlBitmap, OrientationFieldIsLeftAloneWhenTheSettingIsOff) {
    const TFixture fixture = MakeJxl({.Lossless = true, .Orientation = 6});
    const TFixture stored = DecodeJxlAsLibrary(fixture.Bytes, false);
    TJXLBitmap bitmap;
    TMemoryStream stream;
    stream.WriteBuffer(fixture.Bytes.data(), int64_t(fixture.Bytes.size()));
    stream.SetPosition(0);
    bitmap.LoadFromStream(stream);
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 48);
    EXPECT_EQ(PixelsOf(bitmap), stored.Pixels);
}

// A memory stream whose reads fail once they pass a given position, as a
// file on a lost network drive does.
class TFailingStream : public TMemoryStream {
public:
    explicit TFailingStream(int64_t FailAt) : FFailAt(FailAt) {}
    int32_t Read(void* Buffer, int32_t Count) override {
        if (Position() + Count > FFailAt) throw EReadError("the drive is gone");
        return TMemoryStream::Read(Buffer, Count);
    }

private:
    int64_t FFailAt;
};

// HEIF files are read through the stream where they are (not copied first):
// from the stream's position, not its start; a stream error comes out as the
// stream raised it, not as libheif's, with the old picture kept.
// Metadata boxes that libjxl's own encoder put after the codestream, plain
// or Brotli-compressed: the load keeps the EXIF block (after the box's offset
// to its TIFF header) and the XMP packet, as they were.
TEST(JxlBitmap, KeepsTheExifAndXmpBoxesWhereverTheyAre) {
    const std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    std::vector<uint8_t> exifBox = {0, 0, 0, 4, 'p', 'a', 'd', '!'};
    exifBox.insert(exifBox.end(), tiff.begin(), tiff.end());
    for (const bool compressed : {false, true}) {
        TJxlFixtureKind kind;
        kind.Lossless = true;
        kind.ExifBox = exifBox;
        kind.XmpBox.assign(xmp.begin(), xmp.end());
        kind.CompressBoxes = compressed;
        const TFixture fixture = MakeJxl(kind);
        // The file is as the case says: the metadata after the codestream, compressed or not.
        const size_t codestream = std::min(fixture.Bytes.find("jxlc"), fixture.Bytes.find("jxlp"));
        const size_t metadata = fixture.Bytes.find(compressed ? "brob" : "Exif");
        ASSERT_NE(metadata, std::string::npos) << compressed;
        EXPECT_LT(codestream, metadata) << compressed;
        TMemoryStream stream;
        stream.WriteBuffer(fixture.Bytes.data(), static_cast<int64_t>(fixture.Bytes.size()));
        stream.SetPosition(0);
        TJXLBitmap bitmap;
        bitmap.LoadFromStream(stream);
        EXPECT_EQ(bitmap.Metadata().Exif, tiff) << compressed;
        EXPECT_EQ(std::string(bitmap.Metadata().Xmp.begin(), bitmap.Metadata().Xmp.end()), xmp) << compressed;
        EXPECT_EQ(bitmap.Width(), kind.Width) << compressed;
    }
}

// libheif's own EXIF item: kept, and marked upright, since the container's
// turn and mirror (not the EXIF orientation) show the picture.
TEST(HeifBitmap, KeepsTheExifItemMarkedUpright) {
    const TFixture fixture = MakeHeif({.Orientation = 5, .ExifOrientation = 3});
    TMemoryStream stream;
    stream.WriteBuffer(fixture.Bytes.data(), static_cast<int64_t>(fixture.Bytes.size()));
    stream.SetPosition(0);
    THEIFBitmap bitmap;
    bitmap.LoadFromStream(stream);
    const std::vector<uint8_t>& exif = bitmap.Metadata().Exif;
    EXPECT_EQ(TExifOrientation::ReadTiff(exif.data(), exif.size()), 3);
    EXPECT_TRUE(bitmap.Metadata().Upright);
}

// The read gives the system back the pages of libheif's decoded plane as it
// copies them, relying on libheif to free that plane without reading it
// again: true of the releases that were read for it. On a later libheif this
// fails until its image release is read and the range widened (the reader
// then keeps the pages, safe but holding the picture twice at the end).
TEST(HeifBitmap, CopiedPagesAreGivenBackOnlyWithALibheifReadForIt) {
    EXPECT_TRUE(HeifReleasesCopiedPages()) << "a libheif after 1.15: read its heif_image_release";
}

TEST(HeifBitmap, ReadsTheFileFromTheStreamPosition) {
    const TFixture fixture = MakeHeif({.Alpha = true});
    const std::string prefix = "other data before the picture";
    TMemoryStream stream;
    stream.WriteBuffer(prefix.data(), int64_t(prefix.size()));
    stream.WriteBuffer(fixture.Bytes.data(), int64_t(fixture.Bytes.size()));
    stream.SetPosition(int64_t(prefix.size()));
    THEIFBitmap bitmap;
    bitmap.LoadFromStream(stream);
    EXPECT_EQ(PixelsOf(bitmap), fixture.Pixels);

    for (const int64_t failAt : {int64_t(16), int64_t(fixture.Bytes.size()) - 16}) {
        TFailingStream failing(failAt);
        failing.WriteBuffer(fixture.Bytes.data(), int64_t(fixture.Bytes.size()));
        failing.SetPosition(0);
        THEIFBitmap old;
        old.SetSize(3, 2);
        EXPECT_THROW(old.LoadFromStream(failing), EReadError) << "failing at " << failAt;
        EXPECT_EQ(old.Width(), 3);
    }
}

struct TRoundTrip {
    const char* Extension;
    bool Lossless;
    int Tolerance;  // largest difference in any sample, alpha included
};

class ModernRoundTrips : public testing::TestWithParam<TRoundTrip> {};

// Smooth colours and alpha, which lossy coding keeps close (sharp steps under
// chroma subsampling would not be).
void FillSmooth(TBitmap& Bitmap, int32_t Width, int32_t Height) {
    auto image = std::make_shared<TBitmapImage>(Width, Height, pfDevice);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* p = image->ScanLine(y) + 4 * x;
            p[0] = uint8_t(40 + x * 2);
            p[1] = uint8_t(60 + y * 3);
            p[2] = uint8_t(150 + x - y);
            p[3] = uint8_t(255 - x * 2);
        }
    image->SetAlphaFormat(afDefined);
    Bitmap.SetImage(std::move(image));
}

// A PNG with alpha, saved in the format through its registered class, and
// loaded back through the picture by the extension.
TEST_P(ModernRoundTrips, KeepSizeAndAlpha) {
    const TRoundTrip& r = GetParam();
    TTempDir dir;
    TPNGBitmap source;
    if (r.Lossless) FillWithAlpha(source, 64, 48);
    else FillSmooth(source, 64, 48);
    const std::string png = dir.Path("source.png");
    source.SaveToFile(png);
    TPicture picture;
    picture.LoadFromFile(png);
    const TGraphicFactory* factory = TPicture::FindWritableFileFormat(r.Extension);
    ASSERT_NE(factory, nullptr);
    const std::unique_ptr<TGraphic> writer = (*factory)();
    writer->Assign(picture.Graphic());
    TSaveOptions options;
    options.Lossless = r.Lossless;
    writer->ApplySaveOptions(options);
    const std::string saved = dir.Path(std::string("out.") + r.Extension);
    writer->SaveToFile(saved);

    TPicture back;
    back.LoadFromFile(saved);
    const auto* bitmap = dynamic_cast<const TBitmap*>(back.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 64);
    EXPECT_EQ(bitmap->Height(), 48);
    EXPECT_TRUE(bitmap->Image()->HasAlpha());
    EXPECT_LE(MaxDifference(PixelsOf(*bitmap), PixelsOf(source)), r.Tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ModernRoundTrips,
                         testing::Values(TRoundTrip{"heic", false, 12}, TRoundTrip{"avif", false, 12},
                                         TRoundTrip{"heic", true, 0}, TRoundTrip{"avif", true, 0},
                                         TRoundTrip{"jxl", false, 12}, TRoundTrip{"jxl", true, 0}),
                         [](const testing::TestParamInfo<TRoundTrip>& Info) {
                             return std::string(Info.param.Extension) + (Info.param.Lossless ? "Lossless" : "Lossy");
                         });

TEST(ModernSaving, QualityReachesTheEncoder) {
    TBitmap source;
    FillWithAlpha(source, 64, 48);
    const auto size = [&](TGraphic&& Writer, int Quality) {
        Writer.Assign(&source);
        TSaveOptions options;
        options.Quality = Quality;
        Writer.ApplySaveOptions(options);
        TMemoryStream stream;
        Writer.SaveToStream(stream);
        return stream.Size();
    };
    EXPECT_LT(size(THEIFBitmap(), 10), size(THEIFBitmap(), 95));
    EXPECT_LT(size(TAVIFBitmap(), 10), size(TAVIFBitmap(), 95));
    EXPECT_LT(size(TJXLBitmap(), 10), size(TJXLBitmap(), 95));
}

TEST(ModernSaving, QualityToDistanceAsCjxl) {
    const struct {
        int Quality;
        float Distance;
    } rows[] = {{100, 0.0f}, {99, 0.19f}, {85, 1.45f}, {30, 6.4f}, {29, 6.4f + float(std::pow(2.5, 0.2) / 6.25)},
                {1, 6.4f + float(std::pow(2.5, 29 / 5.0) / 6.25)}};
    for (const auto& row : rows) EXPECT_NEAR(JxlDistanceForQuality(row.Quality), row.Distance, 1e-5) << row.Quality;
    TJXLBitmap jxl;
    EXPECT_EQ(jxl.Quality(), 85);
    jxl.ApplySaveOptions({.Quality = 140, .Lossless = true});
    EXPECT_EQ(jxl.Quality(), 100);
    EXPECT_TRUE(jxl.Lossless());
    TAVIFBitmap avif;
    avif.ApplySaveOptions({.Quality = 40});
    const std::unique_ptr<TGraphic> copy = avif.NewOfSameClass();
    ASSERT_NE(dynamic_cast<TAVIFBitmap*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TAVIFBitmap*>(copy.get())->Quality(), 40);
}

TEST(ModernSaving, EmptyBitmapIsNotSaved) {
    for (TBitmap* empty : std::initializer_list<TBitmap*>{new THEIFBitmap, new TAVIFBitmap, new TJXLBitmap}) {
        const std::unique_ptr<TBitmap> owner(empty);
        TMemoryStream stream;
        EXPECT_THROW(empty->SaveToStream(stream), EInvalidGraphicOperation);
        EXPECT_EQ(stream.Size(), 0);
    }
}

TEST(ModernFiles, ContentChoosesTheClass) {
    TTempDir dir;
    TPicture picture;
    picture.LoadFromFile(WriteTemp(dir, "photo.png", MakeHeif({}).Bytes));
    EXPECT_NE(dynamic_cast<THEIFBitmap*>(picture.Graphic()), nullptr);
    picture.LoadFromFile(WriteTemp(dir, "photo", MakeJxl({}).Bytes));
    EXPECT_NE(dynamic_cast<TJXLBitmap*>(picture.Graphic()), nullptr);
    const uint8_t avif[] = {0, 0, 0, 0x1C, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f', 0, 0, 0, 0};
    EXPECT_EQ(TPicture::ExtensionOfContent(avif, sizeof avif), "avif");
    const uint8_t heic[] = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0};
    EXPECT_EQ(TPicture::ExtensionOfContent(heic, sizeof heic), "heic");
    const uint8_t mif1[] = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'm', 'i', 'f', '1', 0, 0, 0, 0};
    EXPECT_EQ(TPicture::ExtensionOfContent(mif1, sizeof mif1, "heif"), "heif");
    const uint8_t mp4[] = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0};
    EXPECT_EQ(TPicture::ExtensionOfContent(mp4, sizeof mp4), "");
    const uint8_t container[] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    EXPECT_EQ(TPicture::ExtensionOfContent(container, sizeof container), "jxl");
    for (const char* e : {"heic", "heif", "hif", "avif", "jxl"}) EXPECT_TRUE(TPicture::CanWriteFileFormat(e)) << e;
}

// Broken and oversized files: one exception each, the old picture kept.
TEST(ModernFiles, FailuresKeepTheOldPicture) {
    const std::string heic = MakeHeif({}).Bytes;
    const std::string jxl = MakeJxl({}).Bytes;
    const auto load = [](TBitmap& Bitmap, const std::string& Bytes) {
        TMemoryStream stream;
        stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
        stream.SetPosition(0);
        Bitmap.LoadFromStream(stream);
    };
    const auto keeps = [&](TBitmap& Bitmap, const std::string& Bytes, const std::string& Start) {
        Bitmap.SetSize(3, 2);
        try {
            load(Bitmap, Bytes);
            ADD_FAILURE() << "loaded " << Start;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().rfind(Start, 0), 0u) << e.Message();
        }
        EXPECT_EQ(Bitmap.Width(), 3);
        EXPECT_EQ(Bitmap.Height(), 2);
    };
    THEIFBitmap heif;
    TJXLBitmap jpegXl;
    keeps(heif, heic.substr(0, heic.size() / 2), "Invalid HEIF file: ");
    keeps(heif, "garbage", "Invalid HEIF file: ");
    keeps(jpegXl, jxl.substr(0, jxl.size() / 2), "Invalid JPEG XL file: ");
    keeps(jpegXl, "\xFF\x0Agarbage", "Invalid JPEG XL file: ");
    TPictureLimits::SetMaxPixels(64 * 48 - 1);
    const TScopeExit restore([] { TPictureLimits::SetMaxPixels(TPictureLimits::DefaultMaxPixels); });
    keeps(heif, heic, "HEIF picture too large: ");
    keeps(jpegXl, jxl, "JPEG XL picture too large: ");
}

// Runs Load in a child process whose address space may grow by at most
// Megabytes; true when it raised one of the framework's exceptions there.
// The child is killed after a generous bound, so a hang fails the test.
bool RefusedWithin(const std::function<void()>& Load, int Megabytes) {
    const pid_t child = fork();
    if (child == 0) {
        std::ifstream status("/proc/self/statm");
        long pages = 0;
        status >> pages;
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(Megabytes) * 1024 * 1024;
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        int code = 3;
        try {
            Load();
            code = 1;
        } catch (const Exception&) {
            code = 0;
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the load did not end";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct THostile {
    const char* Name;
    std::function<std::string()> Make;
};

const THostile HostileFiles[] = {
    {"TenThousandItems", [] { return HeifWithManyItems(10000); }},
    {"GridOf65536Tiles", [] { return HeifHugeGrid(); }},
    {"Ispe60000", [] { return HeifHugeIspe(60000, 60000); }},
};

class HostileHeif : public testing::TestWithParam<THostile> {};

TEST_P(HostileHeif, IsRefusedWithinFiftyMegabytes) {
    const std::string bytes = GetParam().Make();
    const auto load = [&] {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        stream.SetPosition(0);
        THEIFBitmap bitmap;
        bitmap.LoadFromStream(stream);
    };
    EXPECT_TRUE(RefusedWithin(load, 50));
    THEIFBitmap bitmap;
    bitmap.SetSize(3, 2);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 3);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileHeif, testing::ValuesIn(HostileFiles),
                         [](const testing::TestParamInfo<THostile>& Info) { return std::string(Info.param.Name); });

// The guide's tone-mapping rule, written out again from its four steps.
int ToneMappedLevel(double Signal, bool Pq) {
    double nits = 0;
    if (Pq) {
        const double m1 = 0.1593017578125, m2 = 78.84375, c1 = 0.8359375, c2 = 18.8515625, c3 = 18.6875;
        const double e = std::pow(Signal, 1 / m2);
        nits = 10000 * std::pow(std::max(e - c1, 0.0) / (c2 - c3 * e), 1 / m1);
    } else {
        const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
        const double scene = Signal <= 0.5 ? Signal * Signal / 3 : (std::exp((Signal - c) / a) + b) / 12;
        nits = 1000 * std::pow(scene, 1.2);
    }
    const double l = nits / 203;
    const double mapped = l <= 0.8 ? l : 0.8 + 0.2 * (1 - std::exp(-(l - 0.8) / 0.2));
    const double srgb = mapped <= 0.0031308 ? 12.92 * mapped : 1.055 * std::pow(mapped, 1 / 2.4) - 0.055;
    return int(std::lround(255 * srgb));
}

// An HDR file and the colour signals its library decodes from it, R, G, B
// (and A) per pixel, of Bits bits.
struct THdrFile {
    std::string Bytes;
    int Bits = 0;
    int Channels = 0;
    std::vector<uint16_t> Signals;
};

struct THdrCase {
    const char* Name;
    const char* Extension;
    bool Pq;
    bool Bt2020;  // BT.2020's primaries, else BT.709's
    std::function<THdrFile()> Make;
};

THdrFile HeifHdr(THeifFixtureCodec Codec, int Transfer, int Primaries) {
    const std::string bytes = MakeHeif({.Codec = Codec, .Bits = 10, .Primaries = Primaries, .Transfer = Transfer}).Bytes;
    const THeifSamples samples = DecodeHeifSamples(bytes);
    return {bytes, samples.Bits, samples.Channels, samples.Values};
}

THdrFile JxlHdr(bool Lossless, TJxlFixtureKind::TColor Color, bool Bt2020) {
    const std::string bytes = MakeJxl({.Lossless = Lossless, .Bits = 16, .Color = Color, .Bt2020 = Bt2020}).Bytes;
    return {bytes, 16, 4, DecodeJxlSamples(bytes)};
}

const THdrCase HdrCases[] = {
    {"HeicPq", "heic", true, false, [] { return HeifHdr(THeifFixtureCodec::Hevc, 16, 1); }},
    {"AvifPq", "avif", true, false, [] { return HeifHdr(THeifFixtureCodec::Av1, 16, 1); }},
    {"AvifHlg", "avif", false, false, [] { return HeifHdr(THeifFixtureCodec::Av1, 18, 1); }},
    {"HeicPqBt2020", "heic", true, true, [] { return HeifHdr(THeifFixtureCodec::Hevc, 16, 9); }},
    {"JxlLossyPq", "jxl", true, false, [] { return JxlHdr(false, TJxlFixtureKind::Pq, false); }},
    {"JxlLosslessHlg", "jxl", false, false, [] { return JxlHdr(true, TJxlFixtureKind::Hlg, false); }},
    {"JxlLossyPqBt2020", "jxl", true, true, [] { return JxlHdr(false, TJxlFixtureKind::Pq, true); }},
};

class HdrPictures : public testing::TestWithParam<THdrCase> {};

// Each colour sample by the rule, within a level; with the colour-profile
// setting on, BT.2020 pictures are then converted to sRGB by Little CMS from
// their primaries with sRGB's curve. Highlights above SDR white keep their
// steps below 255 instead of clipping.
TEST_P(HdrPictures, AreToneMappedByTheStatedRule) {
    const THdrCase& c = GetParam();
    const THdrFile file = c.Make();
    const double top = double((1u << file.Bits) - 1);
    TTempDir dir;
    const std::string path = WriteTemp(dir, std::string("hdr.") + c.Extension, file.Bytes);
    for (const bool profile : {false, true}) {
        const TPhotoSettingsScope settings(false, profile);
        TPicture picture;
        picture.LoadFromFile(path);
        const std::vector<uint8_t> pixels = PixelsOf(*picture.Bitmap());
        ASSERT_EQ(pixels.size() / 4, file.Signals.size() / size_t(file.Channels));
        std::vector<uint8_t> mapped = pixels;  // alpha as loaded
        int highlights = 0, clipped = 0;
        for (size_t i = 0; i < pixels.size() / 4; ++i)
            for (int rgb = 0; rgb < 3; ++rgb) {
                const int level = ToneMappedLevel(file.Signals[i * size_t(file.Channels) + size_t(rgb)] / top, c.Pq);
                mapped[i * 4 + size_t(2 - rgb)] = uint8_t(level);
                // Between SDR white and where the shoulder reaches 255.
                if (level > 246 && level < 254) {
                    ++highlights;
                    clipped += pixels[i * 4 + size_t(2 - rgb)] == 255 ? 1 : 0;
                }
            }
        const bool converted = profile && c.Bt2020;
        const std::vector<uint8_t> expected = converted ? ConvertToSrgb(mapped, Bt2020SrgbCurveProfile()) : mapped;
        EXPECT_LE(MaxDifference(pixels, expected), 1) << "profile setting " << profile;
        EXPECT_GT(highlights, 0);
        if (converted) {
            EXPECT_GT(MaxDifference(mapped, expected), 4);  // a real conversion
        } else {
            EXPECT_EQ(clipped, 0) << "of " << highlights << " highlights";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HdrPictures, testing::ValuesIn(HdrCases),
                         [](const testing::TestParamInfo<THdrCase>& Info) { return std::string(Info.param.Name); });

TEST(HdrToneMap, ReferenceWhiteAndPeaksByTheStatedRule) {
    const std::vector<uint8_t> pq = HdrToSdrTable(THdrTransfer::Pq, 10);
    const std::vector<uint8_t> hlg = HdrToSdrTable(THdrTransfer::Hlg, 12);
    ASSERT_EQ(pq.size(), 1024u);
    ASSERT_EQ(hlg.size(), 4096u);
    EXPECT_EQ(pq.front(), 0);
    EXPECT_EQ(hlg.front(), 0);
    for (size_t i = 1; i < pq.size(); ++i) ASSERT_GE(pq[i], pq[i - 1]) << i;
    for (size_t i = 1; i < hlg.size(); ++i) ASSERT_GE(hlg[i], hlg[i - 1]) << i;
    // PQ 0.58 is about 203 cd/m2, SDR white: the shoulder puts it at 0.926, sRGB level 246.
    EXPECT_NEAR(SdrShoulder(1.0), 0.9264, 1e-4);
    EXPECT_NEAR(pq[size_t(std::lround(0.5806 * 1023))], 246, 1);
    // Highlights roll off instead of clipping: 1000 and 10000 cd/m2 differ only at the top.
    EXPECT_GE(pq.back(), 254);
    EXPECT_LT(pq[size_t(std::lround(0.5 * 1023))], pq[size_t(std::lround(0.58 * 1023))]);
    EXPECT_DOUBLE_EQ(SdrShoulder(0.5), 0.5);
}

}  // namespace
