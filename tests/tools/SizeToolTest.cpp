// The tool's thumbnail, resize and crop commands and its batches over several
// processes: the program run on fixture files made here, its outputs compared
// with the library's calls and with ImageMagick's. Every run is bounded by
// timeout(1), so a hung program fails the test instead of the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quenlix/control/Quenlix.h"
#include "quenlix/control/Resize.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "tools/JobRunner.h"
#include "tools/ProgressLine.h"

using namespace quenlix;

namespace fs = std::filesystem;

namespace {

// ExitCode is -1 when no exit code is to be had. A program stopped by timeout(1) gives 124, which
// no test expects either.
struct TRun {
    int ExitCode;
    std::string Err;
};

// Each test paints its inputs into a scratch directory, runs the tool on them, and compares the
// results with the same operation done through the library or by ImageMagick. The pictures are
// computed from coordinates alone, so every run sees the same pixels.
class SizeToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quenlix-size-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& Name) const { return (dir / Name).string(); }

    // Runs a program with a bound on its time; the exit code and standard error.
    TRun Shell(const std::string& Command) const {
        // Each run overwrites this one file, so its text is read into the result before another
        // run can start.
        const std::string errFile = Path("stderr.txt");
        const int status = std::system(("timeout 120 " + Command + " >/dev/null 2>" + errFile).c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errFile)};
    }
    TRun Run(const std::string& Args) const { return Shell(std::string(QUENLIX_TOOL) + " " + Args); }

    static std::string ReadFile(const std::string& Path) {
        std::ifstream in(Path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A photo-like picture: smooth colour ramps with fine grain.
    static void Paint(TBitmap& Bitmap, int W, int H) {
        Bitmap.SetPixelFormat(pf24bit);
        Bitmap.SetSize(W, H);
        // The image is fetched once format and size are set, so the pointer refers to the picture
        // that gets painted.
        TBitmapImage* image = Bitmap.MutableImage();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The grain runs from 0 to 22 and depends only on the position: 7 at (1, 0), 10 at
                // (0, 1). The unsigned factors keep the arithmetic unsigned.
                const uint32_t grain = (x * 7919u + y * 104729u) % 23;
                // The mask keeps a channel from spilling into its neighbour. Near the bright end a
                // ramp value of 254 plus a grain of 22 gives 276, which wraps to 20.
                image->SetRGB(x, y, ((x * 255 / W + grain) & 0xFF) << 16 | ((y * 255 / H + grain) & 0xFF) << 8 |
                                        (((x + y) * 2 + grain) & 0xFF));
            }
    }
    void MakeBmp(const std::string& Name, int W, int H) const {
        TBitmap b;
        Paint(b, W, H);
        b.SaveToFile(Path(Name));
    }
    void MakeJpeg(const std::string& Name, int W, int H, int Orientation = 0) const {
        TBitmap b;
        Paint(b, W, H);
        TJPEGBitmap jpeg;
        jpeg.Assign(&b);
        // Quality and metadata have to be set before SaveToFile, which writes the file with them.
        jpeg.SetQuality(95);
        TJpegMetadata tag;
        tag.Orientation = Orientation;
        jpeg.SetSaveMetadata(tag);
        jpeg.SaveToFile(Path(Name));
    }

    static std::unique_ptr<TPicture> LoadFile(const std::string& File) {
        auto picture = std::make_unique<TPicture>();
        picture->LoadFromFile(File);
        return picture;
    }
    // The library's control on a file, as the tool loads it.
    std::unique_ptr<TQuenlix> Control(const std::string& Name) const {
        auto control = std::make_unique<TQuenlix>(nullptr);
        // Both switches are set before the load, so they are in force when the file is read.
        control->SetApplyOrientation(true);
        control->SetApplyColorProfile(true);
        control->LoadFromFile(Path(Name));
        return control;
    }
    // What the library writes for a bitmap as the tool's BMP output.
    static std::string AsBmp(TBitmap& Bitmap) {
        // The conversion to 24 bits is done on a copy, so the caller's bitmap keeps its own
        // format.
        TBitmap copy;
        copy.Assign(&Bitmap);
        copy.SetPixelFormat(pf24bit);
        TMemoryStream stream;
        copy.SaveToStream(stream);
        // The string takes its own copy of the bytes, since the stream's memory goes away on
        // return.
        return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }

    // The mean absolute difference of two pictures' red, green and blue, in per cent of 255.
    static double MeanErrorPercent(TBitmap& A, TBitmap& B) {
        EXPECT_EQ(A.Width(), B.Width());
        EXPECT_EQ(A.Height(), B.Height());
        // The expectations above record a mismatch but do not return. Leaving here keeps the loop
        // inside both pictures, and 100 exceeds every limit the tests set.
        if (A.Width() != B.Width() || A.Height() != B.Height()) return 100;
        double sum = 0;
        for (int y = 0; y < A.Height(); ++y)
            for (int x = 0; x < A.Width(); ++x) {
                const uint32_t a = A.Image()->GetRGB(x, y), b = B.Image()->GetRGB(x, y);
                for (int shift : {0, 8, 16})
                    sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            }
        // Three channels per pixel are averaged, then scaled: a steady difference of 5 levels
        // gives 5 / 255, about 1.96 per cent.
        return sum / (3.0 * A.Width() * A.Height()) / 255 * 100;
    }

    fs::path dir;
};

TEST_F(SizeToolTest, APhoneThumbnailComesOutUprightAtTheFittedSize) {
    // Stored turned a quarter counter-clockwise under orientation 6: upright,
    // it is a portrait whose top half is red and bottom half blue.
    TBitmap stored;
    stored.SetPixelFormat(pf24bit);
    stored.SetSize(120, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) stored.MutableImage()->SetRGB(x, y, x < 60 ? 0xFF0000 : 0x0000FF);
    TJPEGBitmap jpeg;
    jpeg.Assign(&stored);
    TJpegMetadata tag;
    tag.Orientation = 6;
    jpeg.SetSaveMetadata(tag);
    jpeg.SaveToFile(Path("phone.jpg"));

    // Upright, the stored 120 x 80 picture is 80 x 120. Fitted into 30 x 30 it becomes 20 x 30;
    // ignoring the orientation would give 30 x 20.
    ASSERT_EQ(Run("thumbnail --size 30 " + Path("phone.jpg") + " " + Path("t.png")).ExitCode, 0);
    auto thumb = LoadFile(Path("t.png"));
    ASSERT_EQ(thumb->Width(), 20);
    ASSERT_EQ(thumb->Height(), 30);
    const TBitmapImage* pixels = thumb->Bitmap()->Image();
    // Rows 3 and 26 lie well away from the red and blue seam at row 15, and the wide limits leave
    // room for JPEG's colour loss.
    EXPECT_GT((pixels->GetRGB(10, 3) >> 16) & 0xFF, 200u);  // red on top
    EXPECT_LT(pixels->GetRGB(10, 3) & 0xFF, 60u);
    EXPECT_GT(pixels->GetRGB(10, 26) & 0xFF, 200u);  // blue below
    EXPECT_LT((pixels->GetRGB(10, 26) >> 16) & 0xFF, 60u);
}

TEST_F(SizeToolTest, ThumbnailSizesAreExactAndNeverEnlarged) {
    struct Case {
        const char* Name;
        int W, H;
        const char* Size;
        int X, Y;
    };
    // Each size is the largest that fits, rounded: 300 x 200 in 64 gives 64 x 42.67, so 43; 91 x
    // 37 in 100x10 gives 24.59 x 10, so 25. A single number stands for a square box, and the 20 x
    // 10 picture stays as it is.
    const Case cases[] = {{"wide.jpg", 300, 200, "64", 64, 43},   {"tall.jpg", 200, 300, "64", 43, 64},
                          {"odd.bmp", 91, 37, "40x30", 40, 16},   {"box.bmp", 91, 37, "100x10", 25, 10},
                          {"small.jpg", 20, 10, "64", 20, 10}};
    for (const Case& c : cases) {
        if (std::string(c.Name).ends_with(".jpg")) MakeJpeg(c.Name, c.W, c.H);
        else MakeBmp(c.Name, c.W, c.H);
        const std::string out = Path(std::string("t-") + c.Name);
        ASSERT_EQ(Run(std::string("thumbnail --size ") + c.Size + " " + Path(c.Name) + " " + out).ExitCode, 0)
            << c.Name;
        auto thumb = LoadFile(out);
        EXPECT_EQ(thumb->Width(), c.X) << c.Name;
        EXPECT_EQ(thumb->Height(), c.Y) << c.Name;
        // The aspect within half a pixel of the picture's.
        const double side = static_cast<double>(c.Y) * c.W / c.H;
        // The width is worked back from the rounded height. For wide.jpg that is 43 x 300 / 200 =
        // 64.5, off by 0.5 where 0.5 x 1.5 + 0.5 = 1.25 is allowed. A picture left at its own
        // width must match exactly.
        EXPECT_LE(std::abs(side - c.X), c.X == c.W ? 0.0 : 0.5 * c.W / c.H + 0.5) << c.Name;
    }
}

TEST_F(SizeToolTest, AThumbnailIsCloseToImageMagicksBoxResizeOfTheFullDecode) {
    MakeJpeg("photo.jpg", 640, 480);
    // Both thumbnails are written as PNG, so no second lossy step adds to the difference.
    ASSERT_EQ(Run("thumbnail --size 100 " + Path("photo.jpg") + " " + Path("ours.png")).ExitCode, 0);
    ASSERT_EQ(Shell("convert " + Path("photo.jpg") + " -filter box -resize 100x100 " + Path("im.png")).ExitCode, 0);
    auto ours = LoadFile(Path("ours.png"));
    auto theirs = LoadFile(Path("im.png"));
    // Two per cent is a mean of about 5 levels out of 255, which leaves room for differences in
    // decoding and rounding but not for a shifted or wrongly scaled picture.
    EXPECT_LE(MeanErrorPercent(*ours->Bitmap(), *theirs->Bitmap()), 2.0);
}

TEST_F(SizeToolTest, JobsWriteTheSameFilesAsOneAtATime) {
    std::string inputs;
    // The six inputs alternate between BMP and JPEG and grow from 90 x 70 to 155 x 95, so the jobs
    // differ in kind and in cost.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "p" + std::to_string(i) + (i % 2 ? ".jpg" : ".bmp");
        if (i % 2) MakeJpeg(name, 90 + i * 13, 70 + i * 5);
        else MakeBmp(name, 90 + i * 13, 70 + i * 5);
        inputs += " " + Path(name);
    }
    for (const std::string command : {"thumbnail --size 40 --format png", "resize --scale 30%", "effect invert"}) {
        SCOPED_TRACE(command);
        // Both directories are cleared for each command: PNG files left by the first would
        // otherwise be counted with the BMP and JPEG files of the next. The tool creates the
        // directory itself.
        fs::remove_all(Path("one"));
        fs::remove_all(Path("two"));
        ASSERT_EQ(Run(command + " --jobs 1 --out-dir " + Path("one") + inputs).ExitCode, 0);
        ASSERT_EQ(Run(command + " --jobs 2 --out-dir " + Path("two") + inputs).ExitCode, 0);
        int files = 0;
        for (const auto& entry : fs::directory_iterator(Path("one"))) {
            const fs::path twin = fs::path(Path("two")) / entry.path().filename();
            ASSERT_TRUE(fs::exists(twin)) << twin;
            // The files are compared byte for byte, so the number of jobs may not influence even
            // the encoding.
            EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(twin.string())) << twin;
            ++files;
        }
        // Without this count an empty output directory would pass, as the loop would compare
        // nothing.
        EXPECT_EQ(files, 6);
    }
}

TEST_F(SizeToolTest, ADamagedFileFailsAloneWithItsName) {
    std::string inputs;
    for (int i = 0; i < 5; ++i) {
        MakeJpeg("p" + std::to_string(i) + ".jpg", 60, 40);
        inputs += " " + Path("p" + std::to_string(i) + ".jpg");
    }
    // A JPEG cut short in its header, among the others.
    const std::string whole = ReadFile(Path("p4.jpg"));
    // Forty bytes keep the start of a real JPEG, so the file looks like one but ends before any
    // picture data.
    std::ofstream(Path("broken.jpg"), std::ios::binary) << whole.substr(0, 40);
    // The list starts with a blank, so the search from position 1 finds the blank before the
    // second path and the substring drops p0.jpg. The result is p0, broken, p1 to p4: the damaged
    // file has good ones before and after it.
    inputs = " " + Path("p0.jpg") + " " + Path("broken.jpg") + inputs.substr(inputs.find(' ', 1));
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        fs::remove_all(Path("out"));
        const TRun r = Run(std::string("thumbnail --size 20 --jobs ") + jobs + " --out-dir " + Path("out") + inputs);
        // One failed file makes the whole batch exit with 1, although the other five are written.
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Err.find("broken.jpg"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find("p0.jpg"), std::string::npos) << r.Err;
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(Path("out/p" + std::to_string(i) + ".jpg"))) << i;
        EXPECT_FALSE(fs::exists(Path("out/broken.jpg")));
    }
}

TEST_F(SizeToolTest, ResizeWritesWhatTheControlsResizeMakes) {
    MakeBmp("in.bmp", 48, 36);
    struct Case {
        const char* Args;
        int W, H;
        TRect Kept;  // empty: all of it
    };
    // The input is 48 x 36. A width of 20 gives a height of 15, and a height of 10 gives 13.33, so
    // 13. With --crop the picture first covers the box at 40 x 30, then loses 5 columns on each
    // side. A scale without the per cent sign still means per cent, so 150 gives 72 x 54.
    const Case cases[] = {{"--width 20", 20, 15, {}},           {"--height 10", 13, 10, {}},
                          {"--width 20 --height 7", 20, 7, {}},  {"--size 30x30", 30, 30, {}},
                          {"--size 30x30 --crop", 40, 30, {5, 0, 35, 30}}, {"--scale 50%", 24, 18, {}},
                          {"--scale 150", 72, 54, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args);
        ASSERT_EQ(Run(std::string("resize ") + c.Args + " " + Path("in.bmp") + " " + Path("out.bmp")).ExitCode, 0);
        auto control = Control("in.bmp");
        control->Resize(c.W, c.H);
        // The rectangle is in the coordinates of the resized picture, so the crop has to follow
        // the resize. An empty rectangle has Right at 0 and skips it.
        if (c.Kept.Right > 0) control->Crop(c.Kept);
        EXPECT_EQ(ReadFile(Path("out.bmp")), AsBmp(*control->Picture()->Bitmap()));
    }
}

TEST_F(SizeToolTest, CropWritesTheControlsCropAndImageMagicksRectangle) {
    MakeBmp("in.bmp", 48, 36);
    ASSERT_EQ(Run("crop 5,6,20,10 " + Path("in.bmp") + " " + Path("out.bmp")).ExitCode, 0);
    auto control = Control("in.bmp");
    // The command takes a position and a size, the control takes edges: 5 + 20 = 25 and 6 + 10 =
    // 16.
    control->Crop({5, 6, 25, 16});
    EXPECT_EQ(ReadFile(Path("out.bmp")), AsBmp(*control->Picture()->Bitmap()));
    // ImageMagick's geometry names the same rectangle.
    ASSERT_EQ(Run("crop 20x10+5+6 " + Path("in.bmp") + " " + Path("geometry.bmp")).ExitCode, 0);
    EXPECT_EQ(ReadFile(Path("geometry.bmp")), ReadFile(Path("out.bmp")));

    MakeJpeg("photo.jpg", 64, 48);
    // The offsets 7 and 3 are not multiples of JPEG's 8 x 8 blocks, so a crop that moved to a
    // block edge would show up.
    ASSERT_EQ(Run("crop 7,3,33,21 " + Path("photo.jpg") + " " + Path("ours.png")).ExitCode, 0);
    // +repage drops the canvas offset ImageMagick would otherwise keep with the cropped picture.
    ASSERT_EQ(Shell("convert " + Path("photo.jpg") + " -crop 33x21+7+3 +repage " + Path("im.png")).ExitCode, 0);
    auto ours = LoadFile(Path("ours.png"));
    auto theirs = LoadFile(Path("im.png"));
    // The mean is 0 only when every channel of every pixel agrees.
    EXPECT_EQ(MeanErrorPercent(*ours->Bitmap(), *theirs->Bitmap()), 0.0);

    // The rectangle starts inside the 48 x 36 picture but ends at 50 x 40. It is refused, not
    // trimmed to fit, and no file is written.
    const TRun outside = Run("crop 40,30,10,10 " + Path("in.bmp") + " " + Path("no.bmp"));
    EXPECT_EQ(outside.ExitCode, 1);
    EXPECT_NE(outside.Err.find("in.bmp"), std::string::npos) << outside.Err;
    EXPECT_FALSE(fs::exists(Path("no.bmp")));
}

TEST_F(SizeToolTest, BadSizeOptionsAreUsageErrors) {
    MakeBmp("in.bmp", 8, 8);
    // The input exists and is valid, so the exit code can only come from the options.
    const std::string io = " " + Path("in.bmp") + " " + Path("o.bmp");
    // The cases cover missing, zero, malformed and contradictory values. A single number is a
    // valid --size for thumbnail but not for resize, which wants both sides.
    for (const std::string& args :
         {"thumbnail" + io, "thumbnail --size 0" + io, "thumbnail --size 10x" + io, "resize" + io,
          "resize --width 5 --scale 50%" + io, "resize --width 5 --crop" + io, "resize --scale 0%" + io,
          "resize --scale x" + io, "resize --size 20" + io, "crop 1,2,3" + io, "crop 1,2,3,0" + io,
          "crop a,b,c,d" + io, "crop 1,2,3,4,5" + io, "crop 20x10+5" + io, "crop 20x10+5+6+7" + io,
          "crop 20x10+5,6" + io, "convert --jobs 0" + io}) {
        EXPECT_EQ(Run(args).ExitCode, 2) << args;
    }
}

}  // namespace

namespace {

// A worker that dies on a file fails that file alone: the runner names it and
// a new worker goes on with the others.
TEST(JobRunner, AWorkerThatDiesFailsOnlyItsFile) {
    // The jobs run in other processes, whose changes to memory this test would not see, so each
    // one leaves a file as its mark.
    const fs::path marks = fs::temp_directory_path() / ("quenlix-jobs-" + std::to_string(::getpid()));
    fs::remove_all(marks);
    fs::create_directories(marks);
    std::ostringstream out, err;
    TJobRunnerSettings settings;
    settings.Jobs = 2;
    const bool ok = RunJobs(
        6, settings,
        [&](size_t Index, std::ostream&, std::ostream&) {
            // SIGKILL cannot be caught, so the worker has no chance to report anything. It is
            // raised before the mark is written, which is why mark 2 must be missing.
            if (Index == 2) ::raise(SIGKILL);
            std::ofstream(marks / std::to_string(Index)) << Index;
            return true;
        },
        [](size_t Index) { return "file" + std::to_string(Index); }, out, err);
    EXPECT_FALSE(ok);
    EXPECT_NE(err.str().find("file2: stopped by signal"), std::string::npos) << err.str();
    // The marks of files 3 to 5 show that the work went on after the death.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(fs::exists(marks / std::to_string(i)), i != 2) << i;
    fs::remove_all(marks);
}

TEST(JobRunner, OneJobRunsHereInOrder) {
    std::ostringstream out, err;
    std::string order;
    TJobRunnerSettings settings;
    const bool ok = RunJobs(
        4, settings,
        [&](size_t Index, std::ostream& Out, std::ostream&) {
            // Appending to a captured string works only because the job runs in this very process;
            // in a worker the change would be lost.
            order += std::to_string(Index);
            Out << Index;
            // Job 1 reports failure. The others still run, which the order "0123" shows, but the
            // overall result becomes false.
            return Index != 1;
        },
        [](size_t Index) { return std::to_string(Index); }, out, err);
    EXPECT_FALSE(ok);
    EXPECT_EQ(order, "0123");
    EXPECT_EQ(out.str(), "0123");
}

TEST(ProgressLine, SaysTheCountTheRateAndTheTimeLeft) {
    // With no file done and no time passed there is no rate to compute, so the text stops after
    // the count.
    EXPECT_EQ(TProgressLine::Text(0, 40, 0), "0/40 files");
    // 10 files in 4 seconds are 2.5 a second, and the 30 left then take 12 seconds.
    EXPECT_EQ(TProgressLine::Text(10, 40, 4), "10/40 files, 2.5 files/s, 0:12 left");
    EXPECT_EQ(TProgressLine::Text(40, 40, 8), "40/40 files, 5.0 files/s, 0:00 left");
    // 199 files left at 0.5 a second take 398 seconds, which is 6 minutes and 38 seconds.
    EXPECT_EQ(TProgressLine::Text(1, 200, 2), "1/200 files, 0.5 files/s, 6:38 left");
}

}  // namespace
