// Runs the quenlix program and compares its output bytes with what the library
// produces for the same operations.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/codecs/CodecFixtures.h"
#include "quenlix/codecs/PhotoFileFixtures.h"
#include "quenlix/metadata/PhotoSettings.h"
#include "quenlix/jpeg/JpegFileMetadata.h"
#include "quenlix/Version.h"
#include "quenlix/framework/graphics/AlphaBlend.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "tools/ToolCommandLine.h"
#include "tools/ToolCommands.h"

#include <lcms2.h>

using namespace quenlix;

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. out holds its standard output byte for byte, err the
// text of its standard error, and exitCode is -1 when the run did not end by a normal exit.
struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Gives each test a folder of its own holding in.bmp, 48 x 36 pixels. A test runs the tool as a
// separate process with Run, repeats the same operation in this process through the library, and
// compares the two results as bytes, mostly through ReadFile and AsBmp.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // different processes out of each other's folders.
        dir = fs::temp_directory_path() / ("quenlix-tool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id has to go first: many tests check
        // that some file does not exist, and an old one would fail them.
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakePhoto(Path("in.bmp"), 48, 36);
    }
    // Runs after a failed ASSERT or a skip in the test body too, so the folder goes away on those
    // paths as well.
    void TearDown() override { fs::remove_all(dir); }

    // Joins without normalising: Path("./in.bmp") keeps its dot, which the overwrite test relies
    // on to name one file in two ways, and Path("") gives the folder with a trailing separator.
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // A colourful 24-bit BMP: every channel varies, so every operation changes bytes.
    static void MakePhoto(const std::string& path, int w, int h) {
        // At 48 x 36 the first two channels do not wrap: they reach 47 * 5 = 235 and 35 * 7 = 245.
        // Larger pictures wrap in the cast to a byte, so x = 199 gives 995 - 768 = 227.
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.Canvas()->SetPixels(x, y, RGB(uint8_t(x * 5), uint8_t(y * 7), uint8_t((x * y) % 256)));
        b.SaveToFile(path);
    }

    // Env, when given, is put before the command ("NAME=value ").
    RunResult Run(const std::string& args, const std::string& Env = "") const {
        // popen gives one pipe, which carries standard output, so standard error goes through a
        // file. Each run overwrites it, and only the returned RunResult keeps an earlier run's
        // messages.
        const std::string errFile = Path("stderr.txt");
        // The shell takes an assignment in front of a command as that command's environment alone,
        // so the test process and later runs do not see it. Env must end in a space or it would
        // run into the program's path.
        const std::string command = Env + std::string(QUENLIX_TOOL) + " " + args + " 2>" + errFile;
        RunResult r{};
        FILE* pipe = ::popen(command.c_str(), "r");
        // The loop appends exactly the n bytes each read returned, so zero bytes in the output are
        // kept, and it goes on until the program closes its end of the pipe.
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
        // Waits for the command to end, so the error file is complete when it is read below.
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit code itself, so the code has to be taken out
        // with the macros before a test can compare it with 0, 1 or 2.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(errFile);
        return r;
    }

    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string
    // and no error, so check the run's exit code before comparing the contents of what it wrote.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // What the library writes for a bitmap as a 24-bit BMP.
    static std::string AsBmp(TBitmap& bitmap) {
        // The change to 24 bits is made on a copy, so the caller's bitmap keeps its own pixel
        // format and can be used again.
        TBitmap copy;
        copy.Assign(&bitmap);
        copy.SetPixelFormat(pf24bit);
        TMemoryStream stream;
        copy.SaveToStream(stream);
        return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }

    // Opens a file of the test folder in the control, with the control's own default settings.
    // Tests then call the library method that should match a command-line option and pass the
    // resulting bitmap to AsBmp.
    std::unique_ptr<TQuenlix> Load(const std::string& name) const {
        auto q = std::make_unique<TQuenlix>(nullptr);
        q->LoadFromFile(Path(name));
        return q;
    }

    // Set in SetUp before anything calls Path, which depends on it.
    fs::path dir;
};

// Checks the three commands adjust, effect and convert against the same calls made on the control.
TEST_F(ToolTest, AdjustAndEffectsWriteWhatTheControlMakes) {
    ASSERT_EQ(Run("adjust --saturation 30 --contrast 20 --brightness -10 " + Path("in.bmp") + " " + Path("a.bmp"))
                  .exitCode,
              0);
    auto adjusted = Load("in.bmp");
    // The arguments are saturation, contrast and brightness in that order, the same values the
    // options above give by name.
    adjusted->AdjustImage(30, 20, -10);
    EXPECT_EQ(ReadFile(Path("a.bmp")), AsBmp(*adjusted->Picture()->Bitmap()));

    ASSERT_EQ(Run("effect gray invert flip-horizontal " + Path("in.bmp") + " " + Path("e.bmp")).exitCode, 0);
    auto effected = Load("in.bmp");
    // The calls follow the order of the effect names on the command line.
    effected->ToGray();
    effected->Invert();
    effected->FlipHorizontal();
    EXPECT_EQ(ReadFile(Path("e.bmp")), AsBmp(*effected->Picture()->Bitmap()));

    ASSERT_EQ(Run("convert " + Path("in.bmp") + " " + Path("c.bmp")).exitCode, 0);
    // in.bmp was itself written by the library as a 24-bit BMP, so converting it to BMP must give
    // the same file, header included.
    EXPECT_EQ(ReadFile(Path("c.bmp")), ReadFile(Path("in.bmp")));
}

// Quarter turns exchange width and height; a turn each way gives the input back.
TEST_F(ToolTest, RotateEffectsTurnThePicture) {
    // A quarter turn and a flip give different pictures depending on which comes first, so this
    // pair also checks that the tool applies effects in the order they are named.
    ASSERT_EQ(Run("effect rotate-right flip-vertical " + Path("in.bmp") + " " + Path("r.bmp")).exitCode, 0);
    auto turned = Load("in.bmp");
    turned->RotateClockwise();
    turned->FlipVertical();
    // The 48 x 36 input is 36 wide after the turn. Checking the library's result directly catches
    // a turn that does nothing in both the tool and the library, which the byte comparison would
    // let through.
    EXPECT_EQ(turned->Picture()->Width(), 36);
    EXPECT_EQ(ReadFile(Path("r.bmp")), AsBmp(*turned->Picture()->Bitmap()));

    ASSERT_EQ(Run("effect rotate-left rotate-right " + Path("in.bmp") + " " + Path("back.bmp")).exitCode, 0);
    EXPECT_EQ(ReadFile(Path("back.bmp")), ReadFile(Path("in.bmp")));
}

// A photo stored sideways with orientation 6 (a quarter turn clockwise to
// show it upright) and a wide-gamut profile.
class PhotoToolTest : public ToolTest {
protected:
    // Builds the colour profile in memory, then saves the pixels of in.bmp with it as photo.jpg.
    // The base SetUp has to run first because it makes the folder and in.bmp.
    void SetUp() override {
        ToolTest::SetUp();
        // These primaries and the 1.8 gamma differ clearly from sRGB, so converting the colours
        // changes the pixels and a test can tell a converted picture from one kept as stored.
        const cmsCIExyY d50{0.3457, 0.3585, 1.0};
        const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE wide = cmsCreateRGBProfile(&d50, &primaries, curves);
        // The first call with a null buffer only reports the size needed, and the second fills a
        // buffer of that size.
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(wide, nullptr, &size);
        profile.resize(size);
        cmsSaveProfileToMem(wide, profile.data(), &size);
        cmsCloseProfile(wide);
        // All three entries of curves point to this one curve, so it is freed once.
        cmsFreeToneCurve(gamma);

        TBitmap pixels;
        pixels.LoadFromFile(Path("in.bmp"));
        TJPEGBitmap photo;
        photo.Assign(&pixels);
        // Orientation 6 and the profile are written as metadata only: the stored pixels stay 48 x
        // 36 and unconverted. A program that follows the tag shows the photo 36 wide and 48 high.
        photo.SetSaveMetadata({6, profile, {}, {}});
        photo.SaveToFile(Path("photo.jpg"));
    }
    // Gives the picture the library makes of photo.jpg under the two settings. Both are set before
    // LoadFromFile because they decide what the load does with the pixels.
    std::unique_ptr<TQuenlix> LoadPhoto(bool Upright, bool Convert) const {
        auto q = std::make_unique<TQuenlix>(nullptr);
        q->SetApplyOrientation(Upright);
        q->SetApplyColorProfile(Convert);
        q->LoadFromFile(Path("photo.jpg"));
        return q;
    }
    // The ICC profile's bytes as embedded in photo.jpg. Tests compare them with what an output
    // carries, or derive an unusable profile from them.
    std::vector<uint8_t> profile;
};

// Runs all four combinations of the two options, so that each is seen to switch off its own step
// and leave the other alone.
TEST_F(PhotoToolTest, JpegInputIsShownUprightAndInSrgbUnlessKept) {
    const struct {
        const char* Options;
        bool Upright, Convert;
    } cases[] = {{"", true, true},
                 {"--keep-orientation ", false, true},
                 {"--keep-colors ", true, false},
                 {"--keep-orientation --keep-colors ", false, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run(std::string("convert ") + c.Options + Path("photo.jpg") + " " + Path("out.bmp")).exitCode, 0);
        auto expected = LoadPhoto(c.Upright, c.Convert);
        EXPECT_EQ(ReadFile(Path("out.bmp")), AsBmp(*expected->Picture()->Bitmap())) << c.Options;
        // The byte comparison would also pass if tool and library both ignored the orientation, so
        // the width is checked on its own: 36 when turned upright, 48 as stored.
        EXPECT_EQ(expected->Picture()->Width(), c.Upright ? 36 : 48) << c.Options;
    }
}

// JPEG output: upright pixels in sRGB, the input's EXIF block saying so
// (orientation 1) and no profile, or no EXIF block at all when stripped; what
// was kept as stored gets its tag or profile back, so other programs still
// show the picture right.
TEST_F(PhotoToolTest, JpegOutputCarriesWhatWasKept) {
    ASSERT_EQ(Run("convert " + Path("photo.jpg") + " " + Path("plain.jpg")).exitCode, 0);
    TJpegMetadata written = ReadJpegFileMetadata(Path("plain.jpg"));
    EXPECT_EQ(written.Orientation, 1);
    EXPECT_TRUE(written.ICCProfile.empty());
    // Load leaves the control's orientation setting at its default, so the width of 36 shows that
    // the pixels themselves were turned and not just tagged.
    EXPECT_EQ(Load("plain.jpg")->Picture()->Width(), 36);

    ASSERT_EQ(Run("convert --strip-metadata " + Path("photo.jpg") + " " + Path("stripped.jpg")).exitCode, 0);
    // Here 0 means that no orientation was found, as opposed to the 1 that an unstripped output
    // carries.
    EXPECT_EQ(ReadJpegFileMetadata(Path("stripped.jpg")).Orientation, 0);
    // With --keep-orientation the pixels stay sideways, so the tag must be written even when
    // metadata is stripped. Without it other programs would show the picture lying on its side.
    for (const char* kept : {"", "--strip-metadata "}) {
        ASSERT_EQ(Run(std::string("convert --keep-orientation ") + kept + Path("photo.jpg") + " " + Path("tag.jpg")).exitCode, 0);
        EXPECT_EQ(ReadJpegFileMetadata(Path("tag.jpg")).Orientation, 6) << kept;
    }

    ASSERT_EQ(Run("convert --keep-orientation --keep-colors " + Path("photo.jpg") + " " + Path("kept.jpg")).exitCode, 0);
    written = ReadJpegFileMetadata(Path("kept.jpg"));
    EXPECT_EQ(written.Orientation, 6);
    EXPECT_EQ(written.ICCProfile, profile);
    // The control's default load does not act on the tag, so 48 confirms that the pixels were left
    // as stored beside orientation 6.
    EXPECT_EQ(Load("kept.jpg")->Picture()->Width(), 48);
}

// --quality reaches every lossy output; --strip-metadata leaves the EXIF block
// out of every output that would carry it.
TEST_F(PhotoToolTest, QualityAndStripMetadataReachEveryOutput) {
    // Only the order of the file sizes is checked: for the same picture, quality 10 has to give a
    // smaller file than 95 in each lossy format.
    for (const char* extension : {"jpg", "webp", "heic", "avif", "jxl"}) {
        const std::string low = Path(std::string("low.") + extension), high = Path(std::string("high.") + extension);
        ASSERT_EQ(Run("convert --quality 10 " + Path("in.bmp") + " " + low).exitCode, 0);
        ASSERT_EQ(Run("convert --quality 95 " + Path("in.bmp") + " " + high).exitCode, 0);
        EXPECT_LT(fs::file_size(low), fs::file_size(high)) << extension;
    }
    // (TIFF outputs take the EXIF and GPS directories, which this photo's
    // orientation-only block lacks: the codec tests cover them.)
    for (const char* extension : {"jpg", "png", "webp"}) {
        const std::string kept = Path(std::string("kept.") + extension), bare = Path(std::string("bare.") + extension);
        ASSERT_EQ(Run("convert " + Path("photo.jpg") + " " + kept).exitCode, 0);
        ASSERT_EQ(Run("convert --strip-metadata " + Path("photo.jpg") + " " + bare).exitCode, 0);
        // One picture object loads both files in turn, so the second check also needs the load to
        // replace the metadata of the first file.
        TPicture picture;
        picture.LoadFromFile(kept);
        EXPECT_FALSE(picture.Bitmap()->Metadata().Exif.empty()) << extension;
        picture.LoadFromFile(bare);
        EXPECT_TRUE(picture.Bitmap()->Metadata().Exif.empty()) << extension;
        // The files differ only in the stripping option, so the smaller size shows that the block
        // is really gone and not merely unread.
        EXPECT_LT(fs::file_size(bare), fs::file_size(kept)) << extension;
    }
}

// The same photo as PNG, WebP and TIFF: the same options decide, through the
// picture class's shared settings.
TEST_F(PhotoToolTest, OtherFormatsAreShownUprightAndInSrgbUnlessKept) {
    // The three files are built from the same pixels and the same metadata, so a difference
    // between formats can only come from how a format is read.
    TBitmap pixels;
    pixels.LoadFromFile(Path("in.bmp"));
    TPhotoChunks chunks;
    chunks.Orientation = 6;
    chunks.Profile = profile;
    const TPhotoPixels stored{pixels.Width(), pixels.Height(), PixelsOf(pixels)};
    // Each entry pairs a file name with the fixture function that returns that format's complete
    // file as bytes.
    const struct {
        const char* Name;
        std::string (*Make)(const TPhotoPixels&, const TPhotoChunks&);
    } formats[] = {{"photo.png", PhotoPng}, {"photo.webp", PhotoWebP}, {"photo.tif", PhotoTiff}};
    for (const auto& f : formats) {
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the tool opens it.
        std::ofstream(Path(f.Name), std::ios::binary) << f.Make(stored, chunks);
        for (const bool upright : {true, false}) {
            for (const bool convert : {true, false}) {
                const std::string options = std::string(upright ? "" : "--keep-orientation ") +
                                            (convert ? "" : "--keep-colors ");
                ASSERT_EQ(Run("convert " + options + Path(f.Name) + " " + Path("out.bmp")).exitCode, 0);
                // These settings are static and act on every TPicture in this process. The tool
                // runs in another process and is steered by its options alone, so both sides have
                // to be set to match.
                TPhotoSettings::SetApplyOrientation(upright);
                TPhotoSettings::SetApplyColorProfile(convert);
                TPicture expected;
                expected.LoadFromFile(Path(f.Name));
                // Switched back off right after the load, so that the shared settings do not carry
                // over into later tests. The ASSERT that can leave the test early stands before
                // they are changed.
                TPhotoSettings::SetApplyOrientation(false);
                TPhotoSettings::SetApplyColorProfile(false);
                EXPECT_EQ(ReadFile(Path("out.bmp")), AsBmp(*expected.Bitmap())) << f.Name << " " << options;
                EXPECT_EQ(expected.Width(), upright ? 36 : 48) << f.Name << " " << options;
            }
        }
    }
}

// The tool's standard output is data: the library's notes (a profile it cannot
// use, libjpeg's warnings) go to standard error, and bins prints its counts alone.
TEST_F(PhotoToolTest, DiagnosticsGoToStandardErrorNotAmongTheCounts) {
    TBitmap pixels;
    pixels.LoadFromFile(Path("in.bmp"));
    TJPEGBitmap photo;
    photo.Assign(&pixels);
    // Orientation 0 adds no turn to this photo, which leaves the profile as the only metadata
    // under test.
    photo.SetSaveMetadata({0, WithoutRedColorant(profile), {}, {}});
    photo.SaveToFile(Path("unusable.jpg"));
    TPhotoChunks chunks;
    chunks.Profile = WithoutRedColorant(profile);
    std::ofstream(Path("unusable.png"), std::ios::binary)
        << PhotoPng({pixels.Width(), pixels.Height(), PixelsOf(pixels)}, chunks);
    // Two thirds of the file keeps its beginning and loses the end of the image data. The product
    // is taken before the division, so 1000 bytes give 666.
    const std::string jpeg = ReadFile(Path("photo.jpg"));
    std::ofstream(Path("cut.jpg"), std::ios::binary) << jpeg.substr(0, jpeg.size() * 2 / 3);

    // Note is a part of the message expected on standard error, so the rest of the line is free to
    // differ.
    const struct {
        const char* File;
        const char* Note;
    } cases[] = {{"unusable.jpg", "Embedded ICC profile ignored"},
                 {"unusable.png", "Embedded ICC profile ignored"},
                 {"cut.jpg", "Premature end of JPEG file"}};
    for (const auto& c : cases) {
        // None of the three inputs is a failure. Even the cut JPEG gives counts and exit code 0,
        // with a note beside them.
        const RunResult r = Run("bins saturation " + Path(c.File));
        EXPECT_EQ(r.exitCode, 0) << c.File << ": " << r.err;
        EXPECT_NE(r.err.find(c.Note), std::string::npos) << c.File << ": " << r.err;
        std::istringstream lines(r.out);
        // Counts the lines while checking that each holds digits only. A library note that slipped
        // into standard output would show up as a line with other characters.
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << c.File << ": " << line;
        // One line for each of the 256 bins, so missing or extra lines are caught as well.
        EXPECT_EQ(count, 256) << c.File;
    }
}

// A file whose size decides an allocation that cannot be had is one failure
// like any other: one line and exit code 1, not the end of the process.
TEST_F(ToolTest, AnAllocationAFileCannotHaveIsOneLineAndExitCodeOne) {
#if defined(__SANITIZE_ADDRESS__)
    // This macro is how GCC reports the sanitizer. The branch below is for compilers that have
    // __has_feature, and its test is nested because a preprocessor without __has_feature could not
    // parse the call on the same line.
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed operator new";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed operator new";
#endif
#endif
    // A sparse file of 8 TiB: TIFF and WebP are read into memory whole.
    std::ofstream(Path("huge.tif"), std::ios::binary) << "II*";
    // With an error code the call reports a refusal by the file system instead of throwing, and
    // the test is skipped there.
    std::error_code error;
    // 2 to the power 43 is 8 TiB. The shift needs the wide type, since an int could not hold the
    // result. Only the length is set and no data is written.
    fs::resize_file(Path("huge.tif"), uintmax_t{1} << 43, error);
    if (error) GTEST_SKIP() << "no sparse file of 8 TiB here: " << error.message();
    const RunResult r = Run("convert " + Path("huge.tif") + " " + Path("x.bmp"));
    fs::remove(Path("huge.tif"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Counting newlines checks for exactly one complete message line, however long it is.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("Out of memory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("x.bmp")));
}

// The same failure in a batch names its file and the batch goes on: the files
// after it are written too.
TEST_F(ToolTest, ABatchGoesOnPastAFileThatRunsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed operator new";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed operator new";
#endif
#endif
    std::ofstream(Path("huge.tif"), std::ios::binary) << "II*";
    std::error_code error;
    fs::resize_file(Path("huge.tif"), uintmax_t{1} << 43, error);
    if (error) GTEST_SKIP() << "no sparse file of 8 TiB here: " << error.message();
    // This file comes after the oversized one on the command line and in.bmp before it, so the
    // checks below cover both sides of the failure.
    MakePhoto(Path("after.bmp"), 10, 10);
    const RunResult r = Run("convert --format png --out-dir " + Path("out") + " " + Path("in.bmp") + " " +
                            Path("huge.tif") + " " + Path("after.bmp"));
    fs::remove(Path("huge.tif"));
    // One failed file is enough to make the whole batch end with 1, although the others were
    // written.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // rfind with position 0 looks only at the start of the text, so this asks whether the message
    // begins with the program's name, the file and the reason.
    EXPECT_EQ(r.err.rfind("quenlix: " + Path("huge.tif") + ": Out of memory", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "in.png"));
    EXPECT_TRUE(fs::exists(dir / "out" / "after.png"));
    EXPECT_FALSE(fs::exists(dir / "out" / "huge.png"));
}

// A load that throws std::bad_alloc itself (a class a program registered
// for its own format) is that file's failure too: named, and the batch goes on.
TEST_F(ToolTest, AStdBadAllocIsOneFilesFailure) {
    // Stands in for a format class of a program's own. It throws from the load itself, so no huge
    // file is needed and the test also runs under AddressSanitizer.
    class TGreedyBitmap : public TBitmap {
    public:
        void LoadFromStream(TStream&) override { throw std::bad_alloc(); }
    };
    // Registers the class for the extension greedy in this process. A tool started through Run
    // would not know it, which is why this test calls RunToolRequest directly.
    TPicture::RegisterFileFormat("greedy", "Asks for too much", [] { return std::make_unique<TGreedyBitmap>(); });
    // Registration is shared by the whole process, so it is undone however the test is left. The
    // guard must be a named object, because a temporary would unregister the format at once.
    const TScopeExit unregister([] { TPicture::UnregisterFileFormat("greedy"); });
    std::ofstream(Path("x.greedy")) << "anything";
    MakePhoto(Path("after.bmp"), 10, 10);
    // One job: in this process, where the format is registered and the messages reach err.
    const TToolRequest request = ParseToolCommandLine(
        {"convert", "--jobs", "1", "--format", "png", "--out-dir", Path("out"), Path("in.bmp"), Path("x.greedy"),
         Path("after.bmp")});
    // Stand in for the standard output and standard error that Run would otherwise collect.
    std::ostringstream out, err;
    EXPECT_EQ(RunToolRequest(request, out, err, false), 1);
    // The whole text is compared, so the two good files must not add any message of their own.
    EXPECT_EQ(err.str(), "quenlix: " + Path("x.greedy") + ": Out of memory\n");
    EXPECT_TRUE(fs::exists(dir / "out" / "in.png"));
    EXPECT_TRUE(fs::exists(dir / "out" / "after.png"));
}

// A 200 x 200 picture comes out of fit as 164 x 164. The expected bytes are made by stretching the
// same source onto a bitmap of that size.
TEST_F(ToolTest, FitUsesTheDemosFitting) {
    MakePhoto(Path("big.bmp"), 200, 200);
    ASSERT_EQ(Run("fit " + Path("big.bmp") + " " + Path("f.bmp")).exitCode, 0);
    TBitmap fitted;
    fitted.LoadFromFile(Path("f.bmp"));
    EXPECT_EQ(fitted.Width(), 164);
    EXPECT_EQ(fitted.Height(), 164);
    auto source = Load("big.bmp");
    TBitmap expected;
    // The bitmap needs its size before the drawing, as its canvas has no area until then.
    expected.SetSize(164, 164);
    expected.Canvas()->StretchDraw({0, 0, 164, 164}, source->Picture()->Bitmap());
    EXPECT_EQ(ReadFile(Path("f.bmp")), AsBmp(expected));
}

// Checks the printed counts against the library's counter and the histogram pictures against the
// control's own drawing.
TEST_F(ToolTest, BinsAndHistogramsMatchTheLibrary) {
    const RunResult bins = Run("bins saturation " + Path("in.bmp"));
    ASSERT_EQ(bins.exitCode, 0);
    auto q = Load("in.bmp");
    // The pixels are read between LockBits and UnlockBits. The control is used again for drawing
    // below, so the lock has to be released first.
    q->LockBits();
    // The 2 selects saturation, as it does in the second histogram case below.
    const auto counts = THistogramCounter::Count(q->Pixels(), 2);
    q->UnlockBits(nullptr);
    std::string expected;
    // The tool prints each count in decimal on a line of its own, in bin order, with a newline
    // after the last one too.
    for (int32_t c : counts) expected += std::to_string(c) + "\n";
    EXPECT_EQ(bins.out, expected);

    // args is the command line without the files. The other fields are what DrawHistogram needs to
    // make the same picture.
    struct Case {
        std::string args;
        int mode;
        bool cumulative;
        int w, h;
    };
    // The first case gives no options and so fixes the defaults: cumulative, 177 x 61. The second
    // shows that --plain turns the accumulation off and that --size sets width and height in that
    // order.
    for (const Case& c : {Case{"histogram brightness", 1, true, 177, 61},
                          Case{"histogram saturation --plain --size 30x20", 2, false, 30, 20}}) {
        ASSERT_EQ(Run(c.args + " " + Path("in.bmp") + " " + Path("h.bmp")).exitCode, 0) << c.args;
        TBitmap box;
        box.SetSize(c.w, c.h);
        q->DrawHistogram(c.mode, c.cumulative, box.Canvas(), 0, 0, c.w, c.h);
        EXPECT_EQ(ReadFile(Path("h.bmp")), AsBmp(box)) << c.args;
    }
}

// Writes a JPEG, reads it back through the library, then uses it as input. Only sizes are
// compared, because JPEG does not keep exact pixels.
TEST_F(ToolTest, JpegInAndOut) {
    ASSERT_EQ(Run("convert " + Path("in.bmp") + " " + Path("p.jpg")).exitCode, 0);
    TJPEGBitmap jpeg;
    jpeg.LoadFromFile(Path("p.jpg"));
    EXPECT_EQ(jpeg.Width(), 48);
    EXPECT_EQ(jpeg.Height(), 36);
    // A ".JPG" input is decoded by the control, reduced by --scale-ratio.
    fs::rename(Path("p.jpg"), Path("p.JPG"));
    ASSERT_EQ(Run("convert --scale-ratio 25 " + Path("p.JPG") + " " + Path("small.bmp")).exitCode, 0);
    TBitmap small;
    small.LoadFromFile(Path("small.bmp"));
    // A ratio of 25 is a percentage of each side: 48 * 25 / 100 = 12 and 36 * 25 / 100 = 9.
    EXPECT_EQ(small.Width(), 12);
    EXPECT_EQ(small.Height(), 9);
}

// Neither out nor out/deeper exists before the run, and each output keeps the name of its input.
TEST_F(ToolTest, SeveralFilesGoToAnOutputFolderMadeWithItsParents) {
    MakePhoto(Path("second.bmp"), 10, 10);
    ASSERT_EQ(Run("effect invert --out-dir " + Path("out/deeper") + " " + Path("in.bmp") + " " + Path("second.bmp"))
                  .exitCode,
              0);
    EXPECT_TRUE(fs::exists(dir / "out" / "deeper" / "in.bmp"));
    EXPECT_TRUE(fs::exists(dir / "out" / "deeper" / "second.bmp"));
    // An ordinary file where the folder should be cannot be used. That is found while working, so
    // the exit code is 1 and not the 2 of a wrong command line.
    std::ofstream(Path("file")) << "x";
    const RunResult r = Run("effect invert --out-dir " + Path("file") + " " + Path("in.bmp"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quenlix: " + Path("file") + ": not a folder\n");
}

// A batch that would lose a file is refused before anything is written.
TEST_F(ToolTest, BatchesThatWouldOverwriteAFileAreRefused) {
    // Both folders hold a photo.bmp. Outputs are named after the input's file name alone, so
    // sending both to one folder makes them collide.
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    MakePhoto(Path("a/photo.bmp"), 10, 10);
    MakePhoto(Path("b/photo.bmp"), 12, 10);
    const std::string before = ReadFile(Path("in.bmp"));
    // line is the expected message without the program's name in front and the newline at its end.
    struct Case {
        std::string args;
        std::string line;
    };
    // Two different inputs with one output name, one input spelled in two ways, an output that
    // would land on another input, and an output that would land on its own input. The second case
    // shows that a different spelling does not hide the clash.
    const Case cases[] = {
        {"--out-dir " + Path("out") + " " + Path("a/photo.bmp") + " " + Path("b/photo.bmp"),
         Path("a/photo.bmp") + " and " + Path("b/photo.bmp") + " would both be written to " + Path("out/photo.bmp")},
        {"--out-dir " + Path("out") + " " + Path("in.bmp") + " " + Path("./in.bmp"),
         Path("in.bmp") + " and " + Path("./in.bmp") + " would both be written to " + Path("out/in.bmp")},
        {"--out-dir " + Path("a") + " " + Path("b/photo.bmp") + " " + Path("a/photo.bmp"),
         Path("a/photo.bmp") + " (from " + Path("b/photo.bmp") + ") would replace the input " + Path("a/photo.bmp")},
        {"--out-dir " + dir.string() + " " + Path("in.bmp"),
         (dir / "in.bmp").string() + " (from " + Path("in.bmp") + ") would replace the input " + Path("in.bmp")},
    };
    for (const Case& c : cases) {
        const RunResult r = Run("effect invert " + c.args);
        // The clash can be told from the command line, so it counts as bad usage and gives 2.
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.err, "quenlix: " + c.line + "\n") << c.args;
        // Not even the output folder is made, so the check has to come before any folder is
        // created.
        EXPECT_FALSE(fs::exists(dir / "out")) << c.args;
    }
    EXPECT_EQ(ReadFile(Path("in.bmp")), before);
}

// Pictures above --max-pixels fail before they are made: one line, exit 1, no file.
TEST_F(ToolTest, MaxPixelsRefusesLargerPictures) {
    // The limit is tested for a BMP and for a JPEG under an upper-case name, so that it holds for
    // both kinds of input.
    ASSERT_EQ(Run("convert " + Path("in.bmp") + " " + Path("p.jpg")).exitCode, 0);
    fs::rename(Path("p.jpg"), Path("p.JPG"));
    for (const std::string& input : {Path("in.bmp"), Path("p.JPG")}) {
        // The limit is one pixel below the size of the picture, and the run with 1728 below shows
        // that a picture of exactly the limit is accepted.
        const RunResult refused = Run("convert --max-pixels 1727 " + input + " " + Path("x.bmp"));  // 48 x 36 = 1728
        EXPECT_EQ(refused.exitCode, 1) << input;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("1727 pixels in all"), std::string::npos) << refused.err;
        EXPECT_FALSE(fs::exists(Path("x.bmp"))) << input;
        EXPECT_EQ(Run("convert --max-pixels 1728 " + input + " " + Path("x.bmp")).exitCode, 0) << input;
        // The next input expects no x.bmp after its refused run, so the one just written has to
        // go.
        fs::remove(Path("x.bmp"));
    }
    // Limits outside the accepted range are errors in the command line and give 2, while a picture
    // above a valid limit gives 1.
    EXPECT_EQ(Run("convert --max-pixels 0 " + Path("in.bmp") + " " + Path("x.bmp")).exitCode, 2);
    EXPECT_EQ(Run("convert --max-pixels 715762348 " + Path("in.bmp") + " " + Path("x.bmp")).exitCode, 2);
}

// Exit code 2 is for a command line that cannot be accepted, 1 for an acceptable one whose input
// cannot be read.
TEST_F(ToolTest, BadArgumentsAndUnreadableFilesGiveOneLineAndAnExitCode) {
    std::ofstream(Path("notes.txt")) << "not a picture";
    // Serves as the output path of the three cases whose input fails, to show that an existing
    // file survives them.
    std::ofstream(Path("keep.bmp")) << "old";
    struct Case {
        std::string args;
        int exitCode;
    };
    // The empty first entry runs the program with no arguments at all. The cases that expect 2
    // name an input that exists, where they name one, so the command line alone is at fault.
    const Case cases[] = {
        {"", 2},
        {"sharpen " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"adjust --contrast 101 " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"adjust --tint 5 " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"effect " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"convert " + Path("in.bmp"), 2},
        {"convert " + Path("in.bmp") + " " + Path("x.gif"), 2},
        {"effect invert --format gif --out-dir " + Path("") + " " + Path("in.bmp"), 2},
        {"bins hue " + Path("in.bmp"), 2},
        {"convert --quality 0 " + Path("in.bmp") + " " + Path("x.jpg"), 2},
        {"convert --quality 101 " + Path("in.bmp") + " " + Path("x.jpg"), 2},
        {"convert --quality high " + Path("in.bmp") + " " + Path("x.jpg"), 2},
        {"convert " + Path("missing.bmp") + " " + Path("keep.bmp"), 1},
        {"convert " + Path("missing.JPG") + " " + Path("keep.bmp"), 1},
        {"convert " + Path("notes.txt") + " " + Path("keep.bmp"), 1},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        // Each failure prints exactly one line, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
    EXPECT_EQ(ReadFile(Path("keep.bmp")), "old");  // replaced only by a complete result
    EXPECT_EQ(Run("--help").exitCode, 0);
    // The version goes to standard output, as it was asked for and is no error.
    const RunResult version = Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quenlix ") + QuenlixVersion() + "\n");
    EXPECT_STREQ(QuenlixVersion(), QUENLIX_PROJECT_VERSION);  // what the package files carry
    // Help asked for after a command lists that command's options, here one that belongs to
    // adjust.
    EXPECT_NE(Run("adjust --help").out.find("--saturation"), std::string::npos);
}

// Every kernel level writes the same bytes; an unknown level is bad usage.
TEST_F(ToolTest, QuenlixSimdChoosesTheKernelsNotTheResult) {
    // Both command lines end in a space, so that each run can add its own output path.
    const std::string adjust = "adjust --saturation 30 --contrast 20 --brightness -10 " + Path("in.bmp") + " ";
    const std::string effect = "effect gray invert flip-horizontal " + Path("in.bmp") + " ";
    ASSERT_EQ(Run(adjust + Path("a.bmp")).exitCode, 0);
    ASSERT_EQ(Run(effect + Path("e.bmp")).exitCode, 0);
    const std::string bins = Run("bins saturation " + Path("in.bmp")).out;
    // No exception is made for a processor that lacks AVX2 or AVX-512: naming the level must still
    // end with exit code 0 and the same bytes.
    for (const std::string level : {"scalar", "avx2", "avx512"}) {
        const std::string env = "QUENLIX_SIMD=" + level + " ";
        // The level is part of the output name, as in avx2a.bmp, so no run can pass on a file that
        // another level wrote.
        ASSERT_EQ(Run(adjust + Path(level + "a.bmp"), env).exitCode, 0) << level;
        EXPECT_EQ(ReadFile(Path(level + "a.bmp")), ReadFile(Path("a.bmp"))) << level;
        ASSERT_EQ(Run(effect + Path(level + "e.bmp"), env).exitCode, 0) << level;
        EXPECT_EQ(ReadFile(Path(level + "e.bmp")), ReadFile(Path("e.bmp"))) << level;
        EXPECT_EQ(Run("bins saturation " + Path("in.bmp"), env).out, bins) << level;
    }
    // Set but empty means unset.
    const RunResult empty = Run(adjust + Path("n.bmp"), "QUENLIX_SIMD= ");
    EXPECT_EQ(empty.exitCode, 0);
    // An empty value must not bring a warning about an unknown level either.
    EXPECT_EQ(empty.err, "");
    EXPECT_EQ(ReadFile(Path("n.bmp")), ReadFile(Path("a.bmp")));
    const RunResult bogus = Run(adjust + Path("b.bmp"), "QUENLIX_SIMD=bogus ");
    // The value is checked before the picture is written, so b.bmp must not appear.
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_EQ(std::count(bogus.err.begin(), bogus.err.end(), '\n'), 1) << bogus.err;
    EXPECT_FALSE(fs::exists(Path("b.bmp")));
}

// Each fixture brings a file's bytes together with the pixels it should decode to, four bytes per
// pixel with alpha last. The tool converts the file and the result is read back and compared with
// those pixels.
TEST_F(ToolTest, OtherFormatsConvertWithTheirLibrarysPixels) {
    // The numbers are the colour type and bit depth of the PNG format: 6 is RGB with alpha, 3 a
    // palette and 0 gray. The two flags after them are interlacing and a transparency chunk.
    const TPngKind kinds[] = {{"rgba16", 6, 16, false, false}, {"palette4_trns", 3, 4, false, true},
                              {"gray8_trns_interlaced", 0, 8, true, true}};
    for (const TPngKind& kind : kinds) {
        const TFixture png = MakePng(kind);
        std::ofstream(Path("in.png"), std::ios::binary) << png.Bytes;
        // BMP output: alpha composited over white.
        ASSERT_EQ(Run("convert " + Path("in.png") + " " + Path("o.bmp")).exitCode, 0) << kind.Name;
        TBitmap bmp;
        bmp.LoadFromFile(Path("o.bmp"));
        // Works out the expected BMP from the fixture's pixels with the library's blending
        // function, so that rounding agrees to the last bit.
        std::vector<uint8_t> overWhite = png.Pixels;
        for (size_t i = 0; i < overWhite.size(); i += 4) {
            // Blends the three colour channels over white: alpha 255 keeps a value and alpha 0
            // turns it into 255. The alpha byte is read for each channel, so it may be overwritten
            // only afterwards.
            for (size_t c = 0; c < 3; ++c) overWhite[i + c] = BlendChannel(overWhite[i + c], 255, overWhite[i + 3]);
            // A picture without transparency reads back with full alpha, so the expected pixels
            // need it too.
            overWhite[i + 3] = 255;
        }
        EXPECT_EQ(PixelsOf(bmp), overWhite) << kind.Name;
        // PNG and TIFF output: lossless, alpha kept.
        for (const char* name : {"o.png", "o.tif", "o.TIFF"}) {
            ASSERT_EQ(Run("convert " + Path("in.png") + " " + Path(name)).exitCode, 0) << name;
            // Loaded through TPicture, since the names in this loop belong to two formats and one
            // of them has its extension in capitals.
            TPicture back;
            back.LoadFromFile(Path(name));
            EXPECT_EQ(PixelsOf(*back.Bitmap()), png.Pixels) << kind.Name << " " << name;
        }
    }
    const TFixture gif = MakeGif(true, true);
    std::ofstream(Path("in.gif"), std::ios::binary) << gif.Bytes;
    ASSERT_EQ(Run("convert " + Path("in.gif") + " " + Path("g.png")).exitCode, 0);
    TPNGBitmap fromGif;
    fromGif.LoadFromFile(Path("g.png"));
    EXPECT_EQ(PixelsOf(fromGif), gif.Pixels);

    const TFixture webp = MakeLosslessWebP();
    std::ofstream(Path("in.webp"), std::ios::binary) << webp.Bytes;
    // WebP output is lossy unless told otherwise, so an exact comparison needs --lossless here.
    // The PNG and TIFF conversions above need no such option.
    ASSERT_EQ(Run("convert --lossless " + Path("in.webp") + " " + Path("w.webp")).exitCode, 0);
    TWebPBitmap back;
    back.LoadFromFile(Path("w.webp"));
    EXPECT_EQ(PixelsOf(back), webp.Pixels);

    for (const int bits : {8, 16}) {
        const TFixture tiff = MakeTiff(bits, false);
        std::ofstream(Path("in.tif"), std::ios::binary) << tiff.Bytes;
        ASSERT_EQ(Run("convert " + Path("in.tif") + " " + Path("t.png")).exitCode, 0);
        TPNGBitmap fromTiff;
        fromTiff.LoadFromFile(Path("t.png"));
        EXPECT_EQ(PixelsOf(fromTiff), tiff.Pixels) << bits;
    }
}

// PNG with alpha to HEIC, AVIF and JPEG XL and back to PNG: the size and the
// alpha survive; lossless JPEG XL gives back every byte.
TEST_F(ToolTest, ModernFormatsRoundTripKeepingSizeAndAlpha) {
    // The size is set to 32 x 24, so an exchange of width and height on the way would be noticed.
    const TFixture png = MakePng({"rgba8", 6, 8, false, false}, 32, 24);
    std::ofstream(Path("x.png"), std::ios::binary) << png.Bytes;
    // Exact marks the trips that must return every pixel. Lossless AVIF is not among them: only
    // its size and alpha are checked.
    const struct {
        const char* Output;
        const char* Options;
        bool Exact;
    } trips[] = {{"y.heic", "", false}, {"y.avif", "", false},         {"y.jxl", "", false},
                 {"l.avif", "--lossless ", false}, {"l.jxl", "--lossless ", true}};
    for (const auto& trip : trips) {
        const RunResult there = Run("convert " + std::string(trip.Options) + Path("x.png") + " " + Path(trip.Output));
        ASSERT_EQ(there.exitCode, 0) << trip.Output << ": " << there.err;
        // The whole output name stays in the result's name, so y.jxl and l.jxl come back as
        // y.jxl.png and l.jxl.png and do not overwrite each other.
        const std::string back = Path(std::string(trip.Output) + ".png");
        const RunResult home = Run("convert " + Path(trip.Output) + " " + back);
        ASSERT_EQ(home.exitCode, 0) << trip.Output << ": " << home.err;
        TPNGBitmap result;
        result.LoadFromFile(back);
        EXPECT_EQ(result.Width(), 32) << trip.Output;
        EXPECT_EQ(result.Height(), 24) << trip.Output;
        EXPECT_EQ(result.AlphaFormat(), afDefined) << trip.Output;
        if (trip.Exact) {
            EXPECT_EQ(PixelsOf(result), png.Pixels) << trip.Output;
        }
    }
    // Had --lossless been ignored, both files would come out the same size. The lossy one has to
    // be smaller.
    EXPECT_LT(fs::file_size(Path("y.jxl")), fs::file_size(Path("l.jxl")));
}

// A PNG under the name shot.bmp must decode as a PNG, because the bytes decide and not the
// extension.
TEST_F(ToolTest, FilesLoadByContentAndJpegByAnyOfItsNames) {
    const TFixture png = MakePng({"rgb8", 2, 8, false, false});
    std::ofstream(Path("shot.bmp"), std::ios::binary) << png.Bytes;
    ASSERT_EQ(Run("convert " + Path("shot.bmp") + " " + Path("s.png")).exitCode, 0);
    TPNGBitmap shot;
    shot.LoadFromFile(Path("s.png"));
    EXPECT_EQ(PixelsOf(shot), png.Pixels);

    // The extension jpeg is used both for choosing the output format and for reading the file
    // back.
    ASSERT_EQ(Run("convert " + Path("in.bmp") + " " + Path("p.jpeg")).exitCode, 0);
    const RunResult jpeg = Run("convert " + Path("p.jpeg") + " " + Path("j.bmp"));
    EXPECT_EQ(jpeg.exitCode, 0) << jpeg.err;
    TBitmap decoded;
    decoded.LoadFromFile(Path("j.bmp"));
    EXPECT_EQ(decoded.Width(), 48);

    // A PNG cut short: one line, exit code 1, no output file.
    std::ofstream(Path("cut.png"), std::ios::binary) << png.Bytes.substr(0, png.Bytes.size() - 20);
    // A PNG ends with an IEND chunk of 12 bytes, so cutting 20 also damages what stands before it
    // and the file cannot pass as complete.
    const RunResult cut = Run("convert " + Path("cut.png") + " " + Path("cut.bmp"));
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1) << cut.err;
    EXPECT_FALSE(fs::exists(Path("cut.bmp")));
    // Looks through the folder after the good runs and the failed one: no file with .tmp- in its
    // name may remain from any of them.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

// Without --format an output keeps its input's extension, as scan.tiff does. A GIF can be read but
// not written, so anim.gif becomes anim.png.
TEST_F(ToolTest, BatchOutputsKeepTheirFormatWhereWritableAndPngOtherwise) {
    std::ofstream(Path("anim.gif"), std::ios::binary) << MakeGif(true, false).Bytes;
    std::ofstream(Path("pic.png"), std::ios::binary) << MakePng({"rgba8", 6, 8, false, false}).Bytes;
    std::ofstream(Path("scan.tiff"), std::ios::binary) << MakeTiff(8, false).Bytes;
    fs::create_directories(dir / "out");
    const std::string inputs = Path("in.bmp") + " " + Path("anim.gif") + " " + Path("pic.png") + " " + Path("scan.tiff");
    ASSERT_EQ(Run("effect invert --out-dir " + Path("out") + " " + inputs).exitCode, 0);
    for (const char* name : {"in.bmp", "anim.png", "pic.png", "scan.tiff"}) EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;
    TPicture kept;
    kept.LoadFromFile((dir / "out" / "anim.png").string());
    // The transparency of the GIF has to survive the change of format.
    EXPECT_EQ(kept.Bitmap()->AlphaFormat(), afDefined);

    // With --format every output takes that one extension, whatever the input was.
    fs::create_directories(dir / "webp");
    ASSERT_EQ(Run("convert --format webp --out-dir " + Path("webp") + " " + inputs).exitCode, 0);
    for (const char* name : {"in.webp", "anim.webp", "pic.webp", "scan.webp"}) EXPECT_TRUE(fs::exists(dir / "webp" / name)) << name;

    // The newer formats by --format, each output in its format; a HEIC input
    // keeps its format without one.
    for (const std::string format : {"heic", "avif", "jxl"}) {
        fs::create_directories(dir / format);
        ASSERT_EQ(Run("convert --format " + format + " --out-dir " + Path(format) + " " + Path("in.bmp") + " " +
                      Path("pic.png")).exitCode, 0) << format;
        for (const char* stem : {"in", "pic"}) {
            const fs::path output = dir / format / (std::string(stem) + "." + format);
            ASSERT_TRUE(fs::exists(output)) << output;
            std::ifstream file(output, std::ios::binary);
            // The first 16 bytes are enough to recognise the format. Checking them shows that the
            // content matches the extension, which the name alone would not prove.
            std::vector<uint8_t> head(16);
            file.read(reinterpret_cast<char*>(head.data()), 16);
            EXPECT_EQ(TPicture::ExtensionOfContent(head.data(), head.size()), format) << output;
        }
    }
    fs::create_directories(dir / "kept");
    // The input is the HEIC file written by the loop above, so this step has to stay after it.
    ASSERT_EQ(Run("effect invert --out-dir " + Path("kept") + " " + (dir / "heic" / "in.heic").string()).exitCode, 0);
    EXPECT_TRUE(fs::exists(dir / "kept" / "in.heic"));
}

}  // namespace

// libheif, libjxl and libtiff (with the libraries they bring) are opened by
// the first picture of theirs: a run that touches none loads none, and a JPEG
// XL, AVIF or TIFF round trip still works through the library opened then. The dynamic
// loader's own log (LD_DEBUG=files) names every library it loads.
TEST_F(ToolTest, HeifJpegXlAndTiffLibrariesLoadOnlyWhenTheirPicturesAreUsed) {
    // Looks for the loader's file= entry followed by the start of a library's name. The rest is
    // left open, so the version in the file name does not matter.
    const auto loads = [](const std::string& Log, const char* Name) {
        return Log.find(std::string("file=") + Name) != std::string::npos;
    };
    const std::string in = Path("in.bmp");
    // Help, BMP and PNG touch none of the three libraries. These runs also show that the log is
    // being searched for names that can be absent.
    for (const std::string& line : {std::string("--help"), "convert " + in + " " + Path("o.bmp"),
                                     "convert " + in + " " + Path("o.png")}) {
        // The loader writes its log to standard error, so it arrives in r.err along with the
        // tool's own messages.
        const RunResult r = Run(line, "LD_DEBUG=files ");
        ASSERT_EQ(r.exitCode, 0) << line << "\n" << r.err;
        for (const char* library : {"libheif", "libjxl", "libtiff"}) EXPECT_FALSE(loads(r.err, library)) << line;
    }
    TPicture original;
    original.LoadFromFile(Path("in.bmp"));
    // Each format is paired with the library that its first picture has to open.
    for (const auto& [format, library] : {std::pair{"jxl", "libjxl"}, {"avif", "libheif"}, {"tif", "libtiff"}}) {
        const std::string out = Path(std::string("o.") + format);
        // Every run is a new process, so a library opened for one format cannot count as loaded
        // for the next.
        const RunResult r = Run("convert --lossless " + Path("in.bmp") + " " + out, "LD_DEBUG=files ");
        ASSERT_EQ(r.exitCode, 0) << format << "\n" << r.err;
        EXPECT_TRUE(loads(r.err, library)) << format;
        TPicture back;
        // This load happens in the test process, which opens the libraries for itself.
        back.LoadFromFile(out);
        EXPECT_EQ(back.Width(), original.Width()) << format;
        EXPECT_EQ(back.Height(), original.Height()) << format;
    }
    // AVIF is left out of the exact comparison and was checked for its size only. JPEG XL and TIFF
    // must return the same pixels.
    for (const char* lossless : {"o.jxl", "o.tif"}) {
        TPicture back;
        back.LoadFromFile(Path(lossless));
        EXPECT_EQ(PixelsOf(*back.Bitmap()), PixelsOf(*original.Bitmap())) << lossless;
    }
}
