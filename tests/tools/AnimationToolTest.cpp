// The tool on animated GIF and WebP input: frames, --frame N, --first-frame,
// animations written whole to WebP with the operations on every frame.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/animation/AnimationFixtures.h"
#include "quenlix/animation/AnimationTestSupport.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch directory holding a known four-frame GIF, runs the tool on it as a
// child process, and judges the exit code, the printed text and the files left behind. FGif keeps
// the same bytes in memory, so the reference frames come from exactly what the tool was given.
class AnimationToolTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // directories.
        FDir = fs::temp_directory_path() / ("quenlix-anim-tool-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        std::vector<TGifFrameSpec> frames;
        // Frame i starts at (i, i) and measures 8 - i by 6 - i: frame 3 is 5 x 3 at (3, 3). Later
        // frames cover only part of the canvas, so a correct result needs them composed. The
        // delays are in hundredths of a second, 10 to 40, which the tool prints as 100 to 400 ms.
        for (int i = 0; i < 4; ++i) frames.push_back({i, i, 8 - i, 6 - i, i % 4, i == 2 ? 1 : -1, 10 * (i + 1), false, i});
        // The last argument counts the repeats after the first showing, so 2 is listed as "loops:
        // 3".
        FGif = MakeAnimatedGif(8, 6, frames, 2);
        Write("anim.gif", FGif);
    }
    void TearDown() override { fs::remove_all(FDir); }

    std::string Path(const std::string& Name) const { return (FDir / Name).string(); }
    void Write(const std::string& Name, const std::string& Bytes) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a later run of the tool reads the file.
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
    }
    static std::string Read(const std::string& File) {
        std::ifstream in(File, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The exit code, standard output and standard error of the tool.
    std::tuple<int, std::string, std::string> Run(const std::string& Args) const {
        // popen's pipe carries standard output alone, so standard error goes through a file. The
        // shell splits the command at blanks, so the paths in Args must contain none.
        const std::string command = std::string(QUENLIX_TOOL) + " " + Args + " 2>" + Path("err.txt");
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        // pclose waits for the command to end, so err.txt is complete when it is read below. The
        // pipe is drained first, because closing it early could stop a tool that is still
        // printing.
        const int status = ::pclose(pipe);
        // A command ended by a signal has no exit code; -1 stands for that and matches no code the
        // tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Read(Path("err.txt"))};
    }

    fs::path FDir;
    std::string FGif;
};

TEST_F(AnimationToolTest, FramesPrintsCountSizeLoopsAndDelays) {
    const auto [code, out, err] = Run("frames " + Path("anim.gif"));
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(out, "frames: 4\nsize: 8 x 6\nloops: 3\nframe 0: 100 ms\nframe 1: 200 ms\nframe 2: 300 ms\nframe 3: 400 ms\n");
    // A repeat count of -1 makes a file that plays once, and its delay of 0 must be listed as it
    // is, not raised to some minimum.
    Write("still.gif", MakeAnimatedGif(5, 4, {{0, 0, 5, 4, 0, -1, 0, false, 0}}, -1));
    EXPECT_EQ(std::get<1>(Run("frames " + Path("still.gif"))), "frames: 1\nsize: 5 x 4\nloops: 1\nframe 0: 0 ms\n");
}

TEST_F(AnimationToolTest, FrameNWritesThatFrameComposed) {
    // ImageMagick composes the frames independently, so the tool is not measured against its own
    // library.
    const auto reference = CoalesceWithImageMagick(FGif, 8, 6);
    for (int n : {0, 2, 3}) {
        const std::string out = Path("f" + std::to_string(n) + ".png");
        const auto [code, stdOut, err] = Run("convert --frame " + std::to_string(n) + " " + Path("anim.gif") + " " + out);
        ASSERT_EQ(code, 0) << err;
        TPicture picture;
        picture.LoadFromFile(out);
        ExpectSameFrame(*picture.Bitmap()->Image(), reference[static_cast<size_t>(n)], "frame " + std::to_string(n));
    }
    // Frames count from 0, so 4 is the first number past the end. That is a failure on this file
    // (exit code 1), while the two contradictory options below are a usage error (2).
    const auto [code, out, err] = Run("convert --frame 4 " + Path("anim.gif") + " " + Path("x.png"));
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("has 4"), std::string::npos) << err;
    EXPECT_EQ(std::get<0>(Run("convert --frame 1 --first-frame " + Path("anim.gif") + " " + Path("x.png"))), 2);
}

TEST_F(AnimationToolTest, WebPOutputKeepsEveryFrameAndDelayWithTheOperationsOnEach) {
    auto reference = CoalesceWithImageMagick(FGif, 8, 6);
    // Lossless output keeps the encoder from altering colours, so the pixels can be compared with
    // inverted reference values.
    const auto [code, out, err] = Run("effect invert --lossless " + Path("anim.gif") + " " + Path("inv.webp"));
    ASSERT_EQ(code, 0) << err;
    TWebPBitmap webp;
    LoadFromBytes(webp, Read(Path("inv.webp")));
    // The loop below indexes the frames, so a wrong count has to end the test here.
    ASSERT_EQ(webp.FrameCount(), 4);
    EXPECT_EQ(webp.LoopCount(), 3);
    // The library's own class supplies the count, loops and delays; the pixels come from a
    // separate decoder.
    const auto decoded = DecodeWithWebPAnimDecoder(Read(Path("inv.webp")));
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(webp.FrameDelay(static_cast<int32_t>(i)), 100 * static_cast<int32_t>(i + 1));
        // Inverted where opaque; fully transparent pixels stay transparent.
        for (size_t p = 0; p < reference[i].size(); p += 4)
            if (reference[i][p + 3] != 0)
                for (size_t k = 0; k < 3; ++k) reference[i][p + k] = static_cast<uint8_t>(255 - reference[i][p + k]);
        TBitmapImage image(8, 6, pfDevice);
        std::copy(decoded[i].begin(), decoded[i].end(), image.Bits());
        // The copied pixels carry their own alpha, which the image is told to respect before the
        // comparison.
        image.SetAlphaFormat(afDefined);
        ExpectSameFrame(image, reference[i], "inverted frame " + std::to_string(i));
    }
}

TEST_F(AnimationToolTest, FirstFrameAndOtherFormatsWriteOneFrame) {
    // WebP could hold the whole animation, so only the option reduces it to one frame. PNG below
    // gets the first frame without being asked, and that counts as success.
    ASSERT_EQ(std::get<0>(Run("convert --first-frame " + Path("anim.gif") + " " + Path("one.webp"))), 0);
    TWebPBitmap webp;
    LoadFromBytes(webp, Read(Path("one.webp")));
    EXPECT_EQ(webp.FrameCount(), 1);
    ASSERT_EQ(std::get<0>(Run("convert " + Path("anim.gif") + " " + Path("one.png"))), 0);
    TPicture png;
    png.LoadFromFile(Path("one.png"));
    ExpectSameFrame(*png.Bitmap()->Image(), CoalesceWithImageMagick(FGif, 8, 6)[0], "first frame");
}

// An animation that cannot be written names the output it could not write, once.
TEST_F(AnimationToolTest, AFailedAnimatedWriteNamesTheOutput) {
    // Nothing creates the directory "missing", so opening the output fails.
    const std::string output = Path("missing/anim.webp");
    const auto [code, out, err] = Run("convert " + Path("anim.gif") + " " + output);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "quenlix: " + output + ": Cannot create file \"" + output + "\". No such file or directory\n");
}

// Two 1 x 1 frames on a 16384 x 16384 canvas (about 140 bytes): refused at
// once by frames and convert alike, as a GIF's empty screen is.
TEST_F(AnimationToolTest, AWebPCanvasNoFrameDrawsOnIsRefused) {
    Write("empty.webp", MakeTinyFramesWebP(16384, 16384, 2));
    for (const std::string& args : {"frames " + Path("empty.webp"), "convert " + Path("empty.webp") + " " + Path("x.png"),
                                    "convert " + Path("empty.webp") + " " + Path("x.webp")}) {
        const auto [code, out, err] = Run(args);
        EXPECT_EQ(code, 1) << args;
        EXPECT_NE(err.find("Invalid WebP file: its canvas of 16384 x 16384 pixels"), std::string::npos) << args << err;
    }
    // A refused conversion must not leave an output file behind.
    EXPECT_FALSE(fs::exists(Path("x.png")));
    EXPECT_FALSE(fs::exists(Path("x.webp")));
}

// Every frame kept as WebP is encoded whole: past four times the largest
// picture in all, the first frame is written, with a line saying why.
TEST_F(AnimationToolTest, AnAnimationTooCostlyToEncodeWritesItsFirstFrame) {
    // The limit is 4 x 100000 = 400000 pixels. 39 frames need 390000 and stay animated; 41 need
    // 410000 and shrink to one frame, still with exit code 0.
    for (const int count : {39, 41}) {
        std::vector<TGifFrameSpec> frames;
        for (int i = 0; i < count; ++i) frames.push_back({0, 0, 100, 100, 0, -1, 5, false, i});
        Write("long.gif", MakeAnimatedGif(100, 100, frames));
        // 100 x 100 pixels a frame: 40 frames are the budget.
        const auto [code, out, err] = Run("convert --max-pixels 100000 " + Path("long.gif") + " " + Path("long.webp"));
        ASSERT_EQ(code, 0) << err;
        TWebPBitmap webp;
        LoadFromBytes(webp, Read(Path("long.webp")));
        EXPECT_EQ(webp.FrameCount(), count <= 40 ? count : 1) << count;
        // Comparing two booleans checks both directions: the notice must appear for 41 frames and
        // be absent for 39.
        EXPECT_EQ(err.find("pixels an animation may have to encode: the first frame is written") != std::string::npos,
                  count > 40)
            << err;
    }
}

// The frames' count, size, loops and delays come from the headers: a file of
// many frames is listed without composing any.
TEST_F(AnimationToolTest, FramesListsAWebPOfManyFramesFromItsHeaders) {
    Write("many.webp", MakeTinyFramesWebP(4, 4, 5000));
    const auto [code, out, err] = Run("frames " + Path("many.webp"));
    EXPECT_EQ(code, 0) << err;
    // rfind from position 0 can match only at the start, so this tests a prefix without searching
    // the long output.
    EXPECT_EQ(out.rfind("frames: 5000\nsize: 4 x 4\nloops: 0\nframe 0: 20 ms\nframe 1: 30 ms\n", 0), 0u) << out.substr(0, 200);
    EXPECT_NE(out.find("frame 4999: 60 ms\n"), std::string::npos);
}

}  // namespace
