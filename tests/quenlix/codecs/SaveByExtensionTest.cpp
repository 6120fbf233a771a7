// TPicture::SaveToFile: the extension chooses the format among those the
// picture class writes, the options reach the writer (and what they cannot be
// honoured with is refused), and a loaded phone photo's EXIF block and XMP
// packet go to JPEG, PNG, WebP, TIFF, HEIC, AVIF and JPEG XL outputs without
// the thumbnail, the orientation 1 once the pixels are upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <tiffio.h>

#include "../jpeg/JpegTestSupport.h"
#include "CodecFixtures.h"
#include "TiffBlockWriter.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

namespace {

// 19 characters and the final zero make the 20 bytes that the date's entry counts.
constexpr char Taken[] = "2024:05:17 14:03:59";
constexpr char Thumbnail[] = "THUMBNAILTHUMBNA";  // 16 bytes a save must leave behind
constexpr char Xmp[] = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
constexpr uint16_t DateTimeOriginal = 0x9003;
constexpr uint16_t GpsLatitudeRef = 1;
constexpr uint16_t GpsLatitude = 2;
constexpr uint16_t GpsLongitude = 4;

// A phone's EXIF block in TIFF form, laid out by hand (little-endian): the
// camera's make and orientation 6 in the first directory, the date in the EXIF
// directory, the place (48 51' 29.4" N, 2 17' 40.2" E) in the GPS directory,
// and a second directory with a 16-byte thumbnail.
class TPhoneExif : TTiffBlockWriter {
public:
    // The blocks are appended in the order of their offsets, and these are worked out by hand, so
    // a change of length in one place moves every offset after it. After the 8-byte header, a
    // count of 2 bytes, four entries of 12 and a link of 4 lead to 62; the make's 6 bytes then
    // lead to 68.
    std::vector<uint8_t> Bytes() {
        // First directory at 8: 4 entries, then the make's text at 62.
        U16(4);
        // The arguments are tag, type, count and value. Type 2 is text, counted with its final
        // zero; six bytes do not fit the 4-byte value field, so the field holds their offset.
        Entry(0x010F, 2, 6, 62);  // Make
        // Type 3 is a 16-bit number, which fits the field, so the 6 is the orientation itself and
        // not an offset.
        Entry(0x0112, 3, 1, 6);   // Orientation
        Entry(0x8769, 4, 1, 68);  // EXIF directory
        Entry(0x8825, 4, 1, 106);  // GPS directory
        // The link after the entries chains to the next directory; a zero there, as in the
        // directories below, ends the chain.
        U32(208);                 // the thumbnail's directory
        Text("Phone");
        // EXIF directory at 68: the date at 86.
        U16(1);
        // One entry takes 2 + 12 + 4 bytes, so the text lies at 68 + 18 = 86 and ends at 106,
        // where the GPS directory starts.
        Entry(DateTimeOriginal, 2, 20, 86);
        U32(0);
        Text(Taken);
        // GPS directory at 106, the rationals at 160 and 184.
        U16(4);
        // The letter and its final zero fit the value field; written little-endian, the letter
        // comes first.
        Entry(GpsLatitudeRef, 2, 2, 'N');
        // Type 5 is a fraction of two 32-bit numbers. Four entries end at 106 + 54 = 160, and
        // three fractions of 8 bytes lead to 184 for the longitude and then to 208.
        Entry(GpsLatitude, 5, 3, 160);
        Entry(3, 2, 2, 'E');
        Entry(GpsLongitude, 5, 3, 184);
        U32(0);
        // Numerator and denominator in turn: 2940 / 100 is 29.4 seconds and 4020 / 100 is 40.2.
        for (uint32_t v : {48u, 1u, 51u, 1u, 2940u, 100u, 2u, 1u, 17u, 1u, 4020u, 100u}) U32(v);
        // Thumbnail directory at 208, its bytes at 238.
        U16(2);
        // The thumbnail's offset and, in the next entry, its length. Two entries end at 208 + 30 =
        // 238, and 16 bytes more make the whole block 254 bytes long.
        Entry(0x0201, 4, 1, 238);
        Entry(0x0202, 4, 1, 16);
        U32(0);
        B.insert(B.end(), Thumbnail, Thumbnail + 16);
        return B;
    }
};

std::vector<uint8_t> App1Exif(const std::vector<uint8_t>& Tiff) {
    // Offsets in the TIFF part count from its own header, so this prefix does not shift them.
    std::vector<uint8_t> segment{'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), Tiff.begin(), Tiff.end());
    return segment;
}

std::vector<uint8_t> App1Xmp() {
    // The zero byte that ends the identifier is added as a char of its own, because converting a
    // literal to a string stops at its zero.
    const std::string contents = std::string("http://ns.adobe.com/xap/1.0/") + '\0' + Xmp;
    return {contents.begin(), contents.end()};
}

// A phone photo: 24 x 16 pixels stored turned (orientation 6), EXIF and XMP.
std::vector<uint8_t> PhonePhoto() {
    std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(24, 16));
    // XMP and EXIF both travel in APP1 segments (0xE1); a reader tells them apart by the
    // identifier at the start of the contents.
    jpeg = WithSegment(jpeg, 0xE1, App1Xmp());
    return WithSegment(jpeg, 0xE1, App1Exif(TPhoneExif().Bytes()));
}

// Searches the raw bytes whatever the format, so it finds a text where the file holds it
// uncompressed.
bool Contains(const std::vector<uint8_t>& Bytes, const std::string& Text) {
    return std::search(Bytes.begin(), Bytes.end(), Text.begin(), Text.end()) != Bytes.end();
}

// The photo settings as given for one test.
class TSettingsGuard {
public:
    // The setting is static and shared by the whole process. The destructor sets it to false
    // rather than to its earlier value, so once an inner guard ends the setting is off, even if an
    // outer guard had turned it on.
    explicit TSettingsGuard(bool Orientation) { TPhotoSettings::SetApplyOrientation(Orientation); }
    ~TSettingsGuard() { TPhotoSettings::SetApplyOrientation(false); }
};

// The format a file's first bytes say, by its usual extension.
std::string FormatOf(const std::string& Path) {
    const std::vector<uint8_t> bytes = ReadFile(Path);
    const auto starts = [&](std::string_view Magic) {
        // The length is compared first, so a file shorter than the signature is not read past its
        // end. The cast makes a signature char such as 0xFF equal to the byte 0xFF where char is
        // signed.
        return bytes.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), bytes.begin(),
                                                          [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
    };
    if (starts("\xFF\xD8\xFF")) return "jpg";
    if (starts("\x89PNG")) return "png";
    if (starts("RIFF")) return "webp";
    // The lengths are given because these signatures contain a zero byte, at which a plain literal
    // would be cut: "MM" alone would remain of the second.
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "tif";
    if (starts("BM")) return "bmp";
    // JPEG XL comes in two forms, the boxed container and the bare codestream that starts with FF
    // 0A.
    if (starts(std::string_view("\0\0\0\x0CJXL ", 8)) || starts("\xFF\x0A")) return "jxl";
    // HEIF: the ftyp box's major brand.
    if (bytes.size() >= 12 && std::string(bytes.begin() + 4, bytes.begin() + 8) == "ftyp")
        return std::string(bytes.begin() + 8, bytes.begin() + 12);
    return "?";
}

// --- the extension chooses the format -------------------------------------

struct TWritten {
    // Also names the test case; the spelling in capitals is passed on to SaveToFile as it stands.
    const char* Extension;
    const char* Content;  // the format its first bytes say
};

class SaveByExtension : public testing::TestWithParam<TWritten> {};

TEST_P(SaveByExtension, WritesTheNamedFormatThatLoadsBack) {
    TTempDir dir;
    TPicture picture;
    // The two sizes differ, so a loader that exchanged width and height would fail the checks
    // below.
    FillWithAlpha(*picture.Bitmap(), 9, 7);
    const std::string path = dir.Path(std::string("out.") + GetParam().Extension);
    picture.SaveToFile(path);
    EXPECT_EQ(FormatOf(path), GetParam().Content);
    TPicture loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Width(), 9);
    EXPECT_EQ(loaded.Height(), 7);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveByExtension,
                         testing::Values(TWritten{"jpg", "jpg"}, TWritten{"JPEG", "jpg"}, TWritten{"png", "png"},
                                         TWritten{"webp", "webp"}, TWritten{"tif", "tif"}, TWritten{"TIFF", "tif"},
                                         TWritten{"bmp", "bmp"}, TWritten{"heic", "heic"}, TWritten{"avif", "avif"},
                                         TWritten{"jxl", "jxl"}),
                         [](const testing::TestParamInfo<TWritten>& Info) { return std::string(Info.param.Extension); });

TEST(SaveByExtensionRules, ReadOnlyExtensionsRaiseNamingThemAndWriteNothing) {
    TTempDir dir;
    TPicture picture;
    picture.Bitmap()->SetSize(4, 4);
    // "GIF" is here for its case: the message is expected to name the extension in small letters
    // all the same.
    for (const char* extension : {"gif", "ico", "emf", "wmf", "GIF"}) {
        const std::string path = dir.Path(std::string("out.") + extension);
        try {
            picture.SaveToFile(path);
            ADD_FAILURE() << extension << " was saved";
        } catch (const EInvalidGraphic& e) {
            std::string lower = extension;
            // The parameter is unsigned char because std::tolower is undefined for negative
            // values.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(e.Message().find("." + lower), std::string::npos) << e.Message();
        }
        // Looks for the file after the exception, so a save that created it and then failed is
        // noticed too.
        EXPECT_FALSE(std::filesystem::exists(path)) << extension;
    }
}

TEST(SaveByExtensionRules, NoOrUnknownExtensionKeepsTheGraphicsOwnFormat) {
    TTempDir dir;
    TPicture picture;
    TJPEGBitmap jpeg;
    jpeg.SetSize(8, 8);
    picture.SetGraphic(&jpeg);
    // In the last name the dot belongs to the directory, and it must not be taken for the start of
    // an extension.
    for (const char* name : {"photo", "photo.unknown", "dir.d/photo"}) {
        std::filesystem::create_directories(dir.Path("dir.d"));
        picture.SaveToFile(dir.Path(name));
        EXPECT_EQ(FormatOf(dir.Path(name)), "jpg") << name;
    }
    // A plain bitmap stays in its own 32-bit format, as TGraphic::SaveToFile writes it.
    TPicture bitmap;
    bitmap.Bitmap()->SetSize(3, 2);
    bitmap.SaveToFile(dir.Path("plain"));
    // The graphic's own save gives the reference, so the test needs no knowledge of the format's
    // bytes.
    bitmap.Graphic()->SaveToFile(dir.Path("plain.ref"));
    EXPECT_EQ(ReadFile(dir.Path("plain")), ReadFile(dir.Path("plain.ref")));
}

TEST(SaveByExtensionRules, WithoutOptionsAnEmptyPictureWritesNothingAndRaisesNothing) {
    TTempDir dir;
    TPicture picture;
    // The overload without options lets an empty picture pass in silence; with options the same
    // case is refused, as the next test shows.
    picture.SaveToFile(dir.Path("none.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none.png")));
}

// With options, a save that cannot be what was asked for is refused before
// anything is written; the exception says why.
TEST(SaveByExtensionRules, WithOptionsWhatCannotBeHonouredIsRefused) {
    TTempDir dir;
    TPicture photo;
    photo.Bitmap()->SetSize(6, 4);
    TPicture noGraphic;
    TPicture emptyBitmap;
    // The call alone gives the picture a bitmap, still without a size. That sets this case apart
    // from noGraphic, which has no graphic at all.
    emptyBitmap.Bitmap();
    struct TRefusal {
        const char* Name;
        // Points at one of the pictures above, which outlive the table.
        TPicture* Picture;
        const char* File;
        int32_t Quality;
        // All of these have to occur, so the message must name the offending value or file and not
        // merely fail.
        std::vector<std::string> Said;  // in the message
        bool Range;                     // ERangeError rather than EInvalidGraphic
    };
    const TRefusal refusals[] = {
        {"unknown extension", &photo, "out.pgn", 85, {".pgn", "jpg", "png", "heic", "avif", "jxl"}, false},
        {"no extension", &photo, "out", 85, {"no extension", "webp"}, false},
        {"read-only extension", &photo, "out.gif", 85, {".gif"}, false},
        {"quality 0", &photo, "out.jpg", 0, {"0", "1 to 100"}, true},
        {"quality 101", &photo, "out.webp", 101, {"101"}, true},
        {"quality 500", &photo, "out.heic", 500, {"500"}, true},
        {"quality -5", &photo, "out.jxl", -5, {"-5"}, true},
        {"no graphic", &noGraphic, "out.png", 85, {"empty", "out.png"}, false},
        {"an empty bitmap", &emptyBitmap, "out.jpg", 85, {"empty"}, false},
    };
    for (const TRefusal& r : refusals) {
        TSaveOptions options;
        options.Quality = r.Quality;
        const std::string path = dir.Path(r.File);
        // Stays empty when the save wrongly succeeds, so the searches for the expected words fail
        // as well.
        std::string message;
        try {
            r.Picture->SaveToFile(path, options);
            ADD_FAILURE() << r.Name << ": saved";
        } catch (const ERangeError& e) {
            // Which handler runs shows the type that was thrown, and Range says which of the two
            // was due.
            EXPECT_TRUE(r.Range) << r.Name << ": " << e.Message();
            message = e.Message();
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(r.Range) << r.Name << ": " << e.Message();
            message = e.Message();
        }
        for (const std::string& said : r.Said) EXPECT_NE(message.find(said), std::string::npos) << r.Name << ": " << message;
        EXPECT_FALSE(std::filesystem::exists(path)) << r.Name;
    }
    // The ends of the range are qualities.
    for (const int32_t quality : {1, 100}) {
        // 1 and 100 have to pass where the table above has 0 and 101 refused, which fixes both
        // limits exactly.
        TSaveOptions options;
        options.Quality = quality;
        photo.SaveToFile(dir.Path("q" + std::to_string(quality) + ".jpg"), options);
        EXPECT_TRUE(std::filesystem::exists(dir.Path("q" + std::to_string(quality) + ".jpg")));
    }
}

TEST(SaveByExtensionRules, BmpByExtensionIs24BitAsTheDemoAndToolWrote) {
    TTempDir dir;
    TPicture picture;
    picture.Bitmap()->SetSize(5, 3);
    picture.SaveToFile(dir.Path("out.bmp"));
    const std::vector<uint8_t> bytes = ReadFile(dir.Path("out.bmp"));
    // Stops the test before the read at offset 28 when the file is too short.
    ASSERT_GT(bytes.size(), 30u);
    // The bit count lies 14 bytes into the info header, which follows a 14-byte file header. It is
    // little-endian, so 24 stands in its first byte.
    EXPECT_EQ(bytes[28], 24);  // biBitCount
}

// --- options -------------------------------------------------------------

TEST(SaveOptions, QualityReachesJpegAndWebPAndLosslessWebPKeepsEveryByte) {
    TTempDir dir;
    TPicture picture;
    FillWithAlpha(*picture.Bitmap(), 64, 48);
    for (const char* extension : {"jpg", "webp"}) {
        TSaveOptions low, high;
        low.Quality = 10;
        high.Quality = 95;
        const std::string lowPath = dir.Path(std::string("low.") + extension);
        const std::string highPath = dir.Path(std::string("high.") + extension);
        picture.SaveToFile(lowPath, low);
        picture.SaveToFile(highPath, high);
        // Compares the two sizes with each other rather than with fixed numbers, so the result
        // does not hang on how well a codec version compresses.
        EXPECT_LT(std::filesystem::file_size(lowPath), std::filesystem::file_size(highPath)) << extension;
    }
    TSaveOptions lossless;
    lossless.Lossless = true;
    picture.SaveToFile(dir.Path("exact.webp"), lossless);
    TPicture loaded;
    loaded.LoadFromFile(dir.Path("exact.webp"));
    // Equality over all the bytes includes alpha; one rounded colour value would break it.
    EXPECT_EQ(PixelsOf(*loaded.Bitmap()), PixelsOf(*picture.Bitmap()));
}

TEST(SaveOptions, DefaultsWriteWhatTheFormatsOwnSaveWrites) {
    // Quality 85 and no metadata to carry: the same bytes as SaveToStream.
    TTempDir dir;
    TPicture picture;
    TJPEGBitmap jpeg;
    jpeg.SetSize(20, 12);
    picture.SetGraphic(&jpeg);
    picture.SaveToFile(dir.Path("a.jpg"));
    // Reference written by the graphic itself, after the picture saved the same one.
    jpeg.SaveToFile(dir.Path("b.jpg"));
    EXPECT_EQ(ReadFile(dir.Path("a.jpg")), ReadFile(dir.Path("b.jpg")));
}

// --- metadata --------------------------------------------------------------

struct TMetadataCase {
    const char* Extension;
    bool Upright;  // the photo settings turn the pixels on load
};

class SavedPhotoMetadata : public testing::TestWithParam<TMetadataCase> {};

// The EXIF block the output carries: through the formats' own readers for
// JPEG, PNG, WebP, HEIC, AVIF and JPEG XL; a TIFF file's own directories are
// read as one.
std::optional<TExifBlock> ExifOf(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    // An EXIF block is itself a TIFF structure, so the file's bytes can go to the same parser
    // without a loader.
    if (FormatOf(Path) == "tif") return TExifBlock::Parse(Bytes);
    TPicture loaded;
    loaded.LoadFromFile(Path);
    // For the other formats the block has passed through a reader, so a block written in the wrong
    // place or form would not arrive here.
    return TExifBlock::Parse(loaded.Bitmap()->Metadata().Exif);
}

TEST_P(SavedPhotoMetadata, KeepsDateAndPlaceAndXmpDropsThumbnail) {
    // Has to stand before the photo is loaded, because the pixels are turned during the load.
    const TSettingsGuard settings(GetParam().Upright);
    TTempDir dir;
    WriteFile(dir.Path("phone.jpg"), PhonePhoto());
    TPicture picture;
    picture.LoadFromFile(dir.Path("phone.jpg"));
    // The photo is stored 24 x 16; turned upright under orientation 6 it is 16 wide. This makes
    // sure that the setting took effect before anything is saved.
    ASSERT_EQ(picture.Width(), GetParam().Upright ? 16 : 24);

    const std::string path = dir.Path(std::string("out.") + GetParam().Extension);
    picture.SaveToFile(path);
    const std::vector<uint8_t> bytes = ReadFile(path);
    // These three look at the file as written, independent of the readers used further down.
    EXPECT_TRUE(Contains(bytes, Taken));
    EXPECT_TRUE(Contains(bytes, "adobe:ns:meta"));
    EXPECT_FALSE(Contains(bytes, Thumbnail));

    const std::optional<TExifBlock> exif = ExifOf(path, bytes);
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(exif->Text(TExifDirectory::Exif, DateTimeOriginal), Taken);
    EXPECT_EQ(exif->Text(TExifDirectory::Gps, GpsLatitudeRef), "N");
    // The index picks the fraction: 0 degrees, 1 minutes, 2 seconds. Here 2940 / 100 gives 29.4,
    // and in the next line the longitude's minutes are 17 / 1.
    EXPECT_EQ(exif->Rational(TExifDirectory::Gps, GpsLatitude, 2), 29.4);
    EXPECT_EQ(exif->Rational(TExifDirectory::Gps, GpsLongitude, 1), 17.0);
    // In a TIFF file the main directory is the picture's own, so its orientation is not compared
    // here; make and XMP of a TIFF are read through libtiff in a test of their own.
    if (std::string(GetParam().Extension) != "tif") {
        const TExifEntry* orientation = exif->Find(TExifDirectory::Main, TExifBlock::OrientationTag);
        // Stops the test before the null pointer would be used.
        ASSERT_NE(orientation, nullptr);
        // 1 when the saved pixels are already turned, otherwise the phone's 6; a wrong pairing
        // would have viewers turn the picture twice or not at all.
        EXPECT_EQ(orientation->Value[0], GetParam().Upright ? 1 : 6);
        EXPECT_EQ(exif->Text(TExifDirectory::Main, 0x010F), "Phone");
        TPicture loaded;
        loaded.LoadFromFile(path);
        const std::vector<uint8_t>& xmp = loaded.Bitmap()->Metadata().Xmp;
        EXPECT_EQ(std::string(xmp.begin(), xmp.end()), Xmp);
    }
    if (std::string(GetParam().Extension) == "jxl") {
        // JPEG XL readers go by the codestream's orientation, which says what
        // the EXIF block says: upright, the picture is 16 pixels wide.
        const TSettingsGuard orient(true);
        TPicture upright;
        upright.LoadFromFile(path);
        // Both cases end at 16: the one stored as 24 x 16 is turned by this load, and the one
        // saved upright carries orientation 1 and stays.
        EXPECT_EQ(upright.Width(), 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, SavedPhotoMetadata,
                         testing::Values(TMetadataCase{"jpg", true}, TMetadataCase{"jpg", false},
                                         TMetadataCase{"png", true}, TMetadataCase{"png", false},
                                         TMetadataCase{"webp", true}, TMetadataCase{"webp", false},
                                         TMetadataCase{"tif", true}, TMetadataCase{"heic", true},
                                         TMetadataCase{"heic", false}, TMetadataCase{"avif", true},
                                         TMetadataCase{"jxl", true}, TMetadataCase{"jxl", false}),
                         [](const testing::TestParamInfo<TMetadataCase>& Info) {
                             // The suffix keeps the names apart where an extension occurs twice,
                             // since GoogleTest wants them unique within a suite.
                             return std::string(Info.param.Extension) + (Info.param.Upright ? "Upright" : "AsStored");
                         });

// A HEIF reader shows the pixels by the container's turn and mirror, never by
// the EXIF orientation: a HEIC photo saved again says orientation 1.
TEST(SavedPhotoMetadataHeif, AHeifPhotoSavedAgainIsUpright) {
    TTempDir dir;
    WriteFile(dir.Path("phone.jpg"), PhonePhoto());
    TPicture picture;
    picture.LoadFromFile(dir.Path("phone.jpg"));
    picture.SaveToFile(dir.Path("phone.heic"));  // EXIF orientation 6, pixels as stored
    TPicture heif;
    heif.LoadFromFile(dir.Path("phone.heic"));
    // Still the stored width: the orientation 6 in the HEIC file's EXIF block has not turned the
    // pixels.
    EXPECT_EQ(heif.Width(), 24);
    heif.SaveToFile(dir.Path("again.jpg"));
    const std::optional<TExifBlock> exif = ExifOf(dir.Path("again.jpg"), ReadFile(dir.Path("again.jpg")));
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(exif->Text(TExifDirectory::Exif, DateTimeOriginal), Taken);
    // Had the 6 been carried over, a JPEG viewer would turn pixels that the HEIF reader shows as
    // they are.
    EXPECT_EQ(exif->Find(TExifDirectory::Main, TExifBlock::OrientationTag)->Value[0], 1);
}

TEST(SavedPhotoMetadataTiff, LibtiffReadsTheDateFromTheExifDirectory) {
    TTempDir dir;
    WriteFile(dir.Path("phone.jpg"), PhonePhoto());
    TPicture picture;
    picture.LoadFromFile(dir.Path("phone.jpg"));
    picture.SaveToFile(dir.Path("out.tif"));
    // The handler belongs to the whole process, so libtiff's warnings stay silent for the tests
    // that run after this one too.
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(dir.Path("out.tif").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // Runs on every way out, also when an ASSERT returns early. The pointers that TIFFGetField
    // yields refer to memory of the open file and must not be used after the close.
    const TScopeExit close([tiff] { TIFFClose(tiff); });
    char* make = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_MAKE, &make));
    EXPECT_STREQ(make, "Phone");
    uint32_t xmpSize = 0;
    const char* xmp = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_XMLPACKET, &xmpSize, &xmp));
    // The packet comes with a length, so the string is built from that and not from a final zero.
    EXPECT_EQ(std::string(xmp, xmpSize), Xmp);
    // This tag is returned as a 64-bit offset, so the variable has to be a toff_t.
    toff_t exifOffset = 0;
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifOffset));
    // Makes the EXIF directory the current one. Tags of the main directory, such as the make and
    // XMP above, therefore have to be read first.
    ASSERT_TRUE(TIFFReadEXIFDirectory(tiff, exifOffset));
    char* taken = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff, EXIFTAG_DATETIMEORIGINAL, &taken));
    EXPECT_STREQ(taken, Taken);
}

TEST(SavedPhotoMetadataOptions, StrippedOutputsCarryNoExifOrXmp) {
    TTempDir dir;
    WriteFile(dir.Path("phone.jpg"), PhonePhoto());
    TPicture picture;
    picture.LoadFromFile(dir.Path("phone.jpg"));
    TSaveOptions strip;
    strip.KeepMetadata = false;
    // BMP is in the list too, although the test above does not ask it to carry metadata.
    for (const char* extension : {"jpg", "png", "webp", "tif", "bmp", "heic", "avif", "jxl"}) {
        const std::string path = dir.Path(std::string("out.") + extension);
        picture.SaveToFile(path, strip);
        const std::vector<uint8_t> bytes = ReadFile(path);
        // The date stands for the EXIF block and the namespace below for the XMP packet; both are
        // found by the same search in the outputs that keep them.
        EXPECT_FALSE(Contains(bytes, Taken)) << extension;
        EXPECT_FALSE(Contains(bytes, "adobe:ns:meta")) << extension;
    }
}

TEST(SavedPhotoMetadataOptions, AnEditedPhotoFromTheControlKeepsItsDateAndPlace) {
    // The guide's first program: the control's own JPEG loader, a pass, a save.
    TTempDir dir;
    WriteFile(dir.Path("phone.jpg"), PhonePhoto());
    TQuenlix control(nullptr);
    // Set on the control itself instead of through TPhotoSettings, so no guard is needed here.
    control.SetApplyOrientation(true);
    ASSERT_TRUE(control.LoadFromFile(dir.Path("phone.jpg")));
    // The pass changes the pixels in between, and the metadata has to survive it.
    control.Brightness(30);
    control.Picture()->SaveToFile(dir.Path("edited.png"));
    const std::optional<TExifBlock> exif = ExifOf(dir.Path("edited.png"), ReadFile(dir.Path("edited.png")));
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(exif->Text(TExifDirectory::Exif, DateTimeOriginal), Taken);
    EXPECT_EQ(exif->Rational(TExifDirectory::Gps, GpsLatitude, 0), 48.0);
    // The control turned the pixels upright.
    EXPECT_EQ(exif->Find(TExifDirectory::Main, TExifBlock::OrientationTag)->Value[0], 1);
}

// --- the EXIF block itself ---------------------------------------------------

TEST(ExifBlock, WrittenInEitherByteOrderReadsBackTheSameValues) {
    // Parsed once from the little-endian original; the big-endian round below therefore also needs
    // the values converted.
    const std::optional<TExifBlock> phone = TExifBlock::Parse(TPhoneExif().Bytes());
    ASSERT_TRUE(phone.has_value());
    for (bool big : {false, true}) {
        // Sub-directories laid out for a file of the other byte order, after an
        // 8-byte header whose first directory points at them.
        const TExifBlock::TSubDirectories sub = phone->SubDirectories(8, big);
        // The last four bytes are left zero for the first directory's offset, which is known only
        // after the sub-directories are in place.
        std::vector<uint8_t> file = big ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 0}
                                        : std::vector<uint8_t>{'I', 'I', 42, 0, 0, 0, 0, 0};
        file.insert(file.end(), sub.Bytes.begin(), sub.Bytes.end());
        // A first directory of two pointers at the end.
        const auto at = static_cast<uint32_t>(file.size());
        auto put = [&](uint32_t v, int n) {
            // Appends the low n bytes of v in the chosen order: 0x8769 with n = 2 becomes 87 69
            // when big and 69 87 when little.
            for (int i = 0; i < n; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * (big ? n - 1 - i : i))));
        };
        // The number of entries that follow.
        put(2, 2);
        // One 12-byte entry: tag, type 4 for a 32-bit number, count 1, and the offset of the EXIF
        // directory. The next line does the same for GPS.
        put(0x8769, 2), put(4, 2), put(1, 4), put(sub.ExifOffset, 4);
        put(0x8825, 2), put(4, 2), put(1, 4), put(sub.GpsOffset, 4);
        // No further directory.
        put(0, 4);
        // Fills in the header's bytes 4 to 7, in the file's own byte order.
        for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(at >> (8 * (big ? 3 - i : i)));
        const std::optional<TExifBlock> back = TExifBlock::Parse(file);
        ASSERT_TRUE(back.has_value()) << big;
        EXPECT_EQ(back->Text(TExifDirectory::Exif, DateTimeOriginal), Taken) << big;
        EXPECT_EQ(back->Rational(TExifDirectory::Gps, GpsLatitude, 2), 29.4) << big;
        EXPECT_EQ(back->Rational(TExifDirectory::Gps, GpsLongitude, 0), 2.0) << big;
    }
}

// HEIF's Exif item and JPEG XL's Exif box: the TIFF header's offset first.
TEST(ExifBlock, TheOffsetFormReadsBackAsWrittenAndAsOthersWriteIt) {
    const std::vector<uint8_t> tiff = TPhoneExif().Bytes();
    // The form is checked by reading it back and comparing with the original, so this part does
    // not fix the prefix that the writer chooses.
    const std::vector<uint8_t> written = TExifBlock::OffsetForm(tiff);
    EXPECT_EQ(TExifBlock::FromOffsetForm(written.data(), written.size()), tiff);
    // Prefix is taken by value, so the block is appended to a copy and the cases stay independent.
    const auto withPrefix = [&](std::vector<uint8_t> Prefix) {
        Prefix.insert(Prefix.end(), tiff.begin(), tiff.end());
        return Prefix;
    };
    struct TForm {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Read;
    };
    // The first four bytes are a big-endian count of the bytes to skip before the TIFF header. In
    // the second row the count is 0 although a signature follows, so the reader has to step over
    // it by itself. In the fourth, 00 00 10 00 means 4096, far beyond the 254 bytes there are.
    const TForm forms[] = {
        {"offset 6 past the signature", withPrefix({0, 0, 0, 6, 'E', 'x', 'i', 'f', 0, 0}), true},
        {"offset 0 then the signature", withPrefix({0, 0, 0, 0, 'E', 'x', 'i', 'f', 0, 0}), true},
        {"offset 2 past two bytes", withPrefix({0, 0, 0, 2, 0xAB, 0xCD}), true},
        {"offset beyond the block", withPrefix({0, 0, 0x10, 0}), false},
        {"shorter than the offset", {0, 0}, false},
    };
    for (const TForm& form : forms) {
        const std::vector<uint8_t> read = TExifBlock::FromOffsetForm(form.Bytes.data(), form.Bytes.size());
        // A form that cannot be read gives an empty vector, not an exception.
        EXPECT_EQ(read, form.Read ? tiff : std::vector<uint8_t>{}) << form.Name;
    }
}

TEST(ExifBlock, DamagedBlocksGiveNothing) {
    const std::vector<uint8_t> good = TPhoneExif().Bytes();
    // The undamaged block has to parse first; otherwise the refusals below would prove nothing.
    EXPECT_TRUE(TExifBlock::Parse(good).has_value());
    struct TDamage {
        const char* Name;
        // Position of the single byte that is replaced; the sums in the table are header, count,
        // entries passed and the place within the entry.
        size_t At;
        uint8_t Value;
    };
    // The 0x40 goes into the second byte of a little-endian offset and so adds 0x4000. The first
    // directory moves from 8 to 16392, the make's text from 62 to 16446 and the EXIF directory
    // from 68 to 16452, all beyond a block of 254 bytes.
    for (const TDamage& damage : {TDamage{"byte order", 0, 'X'}, TDamage{"magic", 2, 43},
                                  TDamage{"first directory beyond the end", 5, 0x40},
                                  TDamage{"value beyond the end", 8 + 2 + 8 + 1, 0x40},
                                  TDamage{"EXIF pointer beyond the end", 8 + 2 + 24 + 8 + 1, 0x40}}) {
        // A fresh copy for each round, so the damage does not add up.
        std::vector<uint8_t> bad = good;
        bad[damage.At] = damage.Value;
        EXPECT_FALSE(TExifBlock::Parse(bad).has_value()) << damage.Name;
    }
    // 100 bytes hold the first directory whole, but the date runs from 86 to 106 and the GPS
    // directory starts at 106, so both reach past the cut.
    EXPECT_FALSE(TExifBlock::Parse(std::vector<uint8_t>(good.begin(), good.begin() + 100)).has_value()) << "cut short";
}

TEST(ExifBlock, RewrittenBlockDropsTheThumbnailAndSetsTheOrientation) {
    TPictureMetadata metadata;
    metadata.Exif = TPhoneExif().Bytes();
    // Says that the pixels are already turned, which is why the saved block must state 1 in place
    // of the 6 it came with.
    metadata.Upright = true;
    const std::vector<uint8_t> saved = TExifBlock::ForSaving(metadata)->Tiff();
    EXPECT_FALSE(Contains(saved, Thumbnail));
    // The thumbnail's directory and bytes are gone, so the result has to be shorter than the
    // original.
    EXPECT_LT(saved.size(), metadata.Exif.size());
    const std::optional<TExifBlock> back = TExifBlock::Parse(saved);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Find(TExifDirectory::Main, TExifBlock::OrientationTag)->Value[0], 1);
    // Stored as it was: the tag the caller gives, else the block's own.
    metadata.Upright = false;
    // With no second argument and Upright off, the block's own 6 stays; the next line passes 3,
    // which takes precedence over it.
    EXPECT_EQ(TExifBlock::ForSaving(metadata)->Find(TExifDirectory::Main, TExifBlock::OrientationTag)->Value[0], 6);
    EXPECT_EQ(TExifBlock::ForSaving(metadata, 3)->Find(TExifDirectory::Main, TExifBlock::OrientationTag)->Value[0], 3);
}

}  // namespace
