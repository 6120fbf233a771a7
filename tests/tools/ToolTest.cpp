// Runs the quenlix program and compares its output bytes with what the library
// produces for the same operations.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/graphics/Bitmap.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/pixelops/HistogramCounter.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/Version.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quenlix-tool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakePhoto(Path("in.bmp"), 48, 36);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // A colourful 24-bit BMP: every channel varies, so every operation changes bytes.
    static void MakePhoto(const std::string& path, int w, int h) {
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
        const std::string errFile = Path("stderr.txt");
        const std::string command = Env + std::string(QUENLIX_TOOL) + " " + args + " 2>" + errFile;
        RunResult r{};
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(errFile);
        return r;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // What the library writes for a bitmap as a 24-bit BMP.
    static std::string AsBmp(TBitmap& bitmap) {
        TBitmap copy;
        copy.Assign(&bitmap);
        copy.SetPixelFormat(pf24bit);
        TMemoryStream stream;
        copy.SaveToStream(stream);
        return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }

    std::unique_ptr<TQuenlix> Load(const std::string& name) const {
        auto q = std::make_unique<TQuenlix>(nullptr);
        q->LoadFromFile(Path(name));
        return q;
    }

    fs::path dir;
};

TEST_F(ToolTest, AdjustAndEffectsWriteWhatTheControlMakes) {
    ASSERT_EQ(Run("adjust --saturation 30 --contrast 20 --brightness -10 " + Path("in.bmp") + " " + Path("a.bmp"))
                  .exitCode,
              0);
    auto adjusted = Load("in.bmp");
    adjusted->AdjustImage(30, 20, -10);
    EXPECT_EQ(ReadFile(Path("a.bmp")), AsBmp(*adjusted->Picture()->Bitmap()));

    ASSERT_EQ(Run("effect gray invert flip-horizontal " + Path("in.bmp") + " " + Path("e.bmp")).exitCode, 0);
    auto effected = Load("in.bmp");
    effected->ToGray();
    effected->Invert();
    effected->FlipHorizontal();
    EXPECT_EQ(ReadFile(Path("e.bmp")), AsBmp(*effected->Picture()->Bitmap()));

    ASSERT_EQ(Run("convert " + Path("in.bmp") + " " + Path("c.bmp")).exitCode, 0);
    EXPECT_EQ(ReadFile(Path("c.bmp")), ReadFile(Path("in.bmp")));
}

// Quarter turns exchange width and height; a turn each way gives the input back.
TEST_F(ToolTest, RotateEffectsTurnThePicture) {
    ASSERT_EQ(Run("effect rotate-right flip-vertical " + Path("in.bmp") + " " + Path("r.bmp")).exitCode, 0);
    auto turned = Load("in.bmp");
    turned->RotateClockwise();
    turned->FlipVertical();
    EXPECT_EQ(turned->Picture()->Width(), 36);
    EXPECT_EQ(ReadFile(Path("r.bmp")), AsBmp(*turned->Picture()->Bitmap()));

    ASSERT_EQ(Run("effect rotate-left rotate-right " + Path("in.bmp") + " " + Path("back.bmp")).exitCode, 0);
    EXPECT_EQ(ReadFile(Path("back.bmp")), ReadFile(Path("in.bmp")));
}

TEST_F(ToolTest, FitUsesTheDemosFitting) {
    MakePhoto(Path("big.bmp"), 200, 200);
    ASSERT_EQ(Run("fit " + Path("big.bmp") + " " + Path("f.bmp")).exitCode, 0);
    TBitmap fitted;
    fitted.LoadFromFile(Path("f.bmp"));
    EXPECT_EQ(fitted.Width(), 164);
    EXPECT_EQ(fitted.Height(), 164);
    auto source = Load("big.bmp");
    TBitmap expected;
    expected.SetSize(164, 164);
    expected.Canvas()->StretchDraw({0, 0, 164, 164}, source->Picture()->Bitmap());
    EXPECT_EQ(ReadFile(Path("f.bmp")), AsBmp(expected));
}

TEST_F(ToolTest, BinsAndHistogramsMatchTheLibrary) {
    const RunResult bins = Run("bins saturation " + Path("in.bmp"));
    ASSERT_EQ(bins.exitCode, 0);
    auto q = Load("in.bmp");
    q->LockBits();
    const auto counts = THistogramCounter::Count(q->Pixels(), 2);
    q->UnlockBits(nullptr);
    std::string expected;
    for (int32_t c : counts) expected += std::to_string(c) + "\n";
    EXPECT_EQ(bins.out, expected);

    struct Case {
        std::string args;
        int mode;
        bool cumulative;
        int w, h;
    };
    for (const Case& c : {Case{"histogram brightness", 1, true, 177, 61},
                          Case{"histogram saturation --plain --size 30x20", 2, false, 30, 20}}) {
        ASSERT_EQ(Run(c.args + " " + Path("in.bmp") + " " + Path("h.bmp")).exitCode, 0) << c.args;
        TBitmap box;
        box.SetSize(c.w, c.h);
        q->DrawHistogram(c.mode, c.cumulative, box.Canvas(), 0, 0, c.w, c.h);
        EXPECT_EQ(ReadFile(Path("h.bmp")), AsBmp(box)) << c.args;
    }
}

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
    EXPECT_EQ(small.Width(), 12);
    EXPECT_EQ(small.Height(), 9);
}

TEST_F(ToolTest, SeveralFilesGoToAnOutputFolder) {
    MakePhoto(Path("second.bmp"), 10, 10);
    fs::create_directories(dir / "out");
    ASSERT_EQ(Run("effect invert --out-dir " + Path("out") + " " + Path("in.bmp") + " " + Path("second.bmp")).exitCode,
              0);
    EXPECT_TRUE(fs::exists(dir / "out" / "in.bmp"));
    EXPECT_TRUE(fs::exists(dir / "out" / "second.bmp"));
}

TEST_F(ToolTest, BadArgumentsAndUnreadableFilesGiveOneLineAndAnExitCode) {
    std::ofstream(Path("notes.txt")) << "not a picture";
    std::ofstream(Path("keep.bmp")) << "old";
    struct Case {
        std::string args;
        int exitCode;
    };
    const Case cases[] = {
        {"", 2},
        {"sharpen " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"adjust --contrast 101 " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"adjust --tint 5 " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"effect " + Path("in.bmp") + " " + Path("x.bmp"), 2},
        {"convert " + Path("in.bmp"), 2},
        {"convert " + Path("in.bmp") + " " + Path("x.png"), 2},
        {"bins hue " + Path("in.bmp"), 2},
        {"convert " + Path("missing.bmp") + " " + Path("keep.bmp"), 1},
        {"convert " + Path("missing.JPG") + " " + Path("keep.bmp"), 1},
        {"convert " + Path("notes.txt") + " " + Path("keep.bmp"), 1},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
    EXPECT_EQ(ReadFile(Path("keep.bmp")), "old");  // replaced only by a complete result
    EXPECT_EQ(Run("--help").exitCode, 0);
    const RunResult version = Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quenlix ") + QuenlixVersion() + "\n");
    EXPECT_STREQ(QuenlixVersion(), QUENLIX_PROJECT_VERSION);  // what the package files carry
    EXPECT_NE(Run("adjust --help").out.find("--saturation"), std::string::npos);
}

// Every kernel level writes the same bytes; an unknown level is bad usage.
TEST_F(ToolTest, QuenlixSimdChoosesTheKernelsNotTheResult) {
    const std::string adjust = "adjust --saturation 30 --contrast 20 --brightness -10 " + Path("in.bmp") + " ";
    const std::string effect = "effect gray invert flip-horizontal " + Path("in.bmp") + " ";
    ASSERT_EQ(Run(adjust + Path("a.bmp")).exitCode, 0);
    ASSERT_EQ(Run(effect + Path("e.bmp")).exitCode, 0);
    const std::string bins = Run("bins saturation " + Path("in.bmp")).out;
    for (const std::string level : {"scalar", "avx2", "avx512"}) {
        const std::string env = "QUENLIX_SIMD=" + level + " ";
        ASSERT_EQ(Run(adjust + Path(level + "a.bmp"), env).exitCode, 0) << level;
        EXPECT_EQ(ReadFile(Path(level + "a.bmp")), ReadFile(Path("a.bmp"))) << level;
        ASSERT_EQ(Run(effect + Path(level + "e.bmp"), env).exitCode, 0) << level;
        EXPECT_EQ(ReadFile(Path(level + "e.bmp")), ReadFile(Path("e.bmp"))) << level;
        EXPECT_EQ(Run("bins saturation " + Path("in.bmp"), env).out, bins) << level;
    }
    const RunResult bogus = Run(adjust + Path("b.bmp"), "QUENLIX_SIMD=bogus ");
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_EQ(std::count(bogus.err.begin(), bogus.err.end(), '\n'), 1) << bogus.err;
    EXPECT_FALSE(fs::exists(Path("b.bmp")));
}

}  // namespace
