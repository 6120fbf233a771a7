// TLoadOptions::Progress: how far a load got, reported on the loading thread
// while JPEG (baseline and progressive) and PNG (plain and interlaced) files
// decode, rising by at least 1/64, ending at 1; other formats report 1 alone.
// The reports change nothing in the picture, and a callback that throws ends
// the load with its exception, the picture as it was.
#include <gtest/gtest.h>

#include <png.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CodecFixtures.h"
#include "../jpeg/JpegTestSupport.h"
#include "quenlix/control/LoadTarget.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"

using namespace quenlix;

namespace {

struct TProgressFile {
    const char* Name;
    std::string Bytes;
    bool Reports;  // the decoder reports while it decodes, not only 1 at the end
};

std::vector<TProgressFile> ProgressFiles() {
    const TRgbImage photo = TexturedImage(480, 360);
    const auto asString = [](const std::vector<uint8_t>& Bytes) { return std::string(Bytes.begin(), Bytes.end()); };
    return {
        {"baseline.jpg", asString(EncodeJpeg(photo)), true},
        {"progressive.jpg", asString(EncodeJpeg(photo, TJpegKind::Progressive)), true},
        {"plain.png", MakePng({"rgb", PNG_COLOR_TYPE_RGB, 8, false, false}, 300, 260).Bytes, true},
        {"interlaced.png", MakePng({"rgba", PNG_COLOR_TYPE_RGBA, 16, true, false}, 300, 260).Bytes, true},
        {"lossless.webp", MakeLosslessWebP(60, 40).Bytes, false},
    };
}

void WriteText(const std::string& Path, const std::string& Bytes) {
    WriteFile(Path, std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
}

}  // namespace

TEST(LoadProgress, RisesOnTheLoadingThreadToOneAndLeavesThePictureAsAPlainLoad) {
    TTempDir dir;
    for (const TProgressFile& file : ProgressFiles()) {
        for (const int box : {0, 100}) {
            SCOPED_TRACE(std::string(file.Name) + " box " + std::to_string(box));
            const std::string path = dir.Path(file.Name);
            WriteText(path, file.Bytes);
            std::vector<double> reports;
            std::vector<std::thread::id> threads;
            TLoadOptions options{box, box};
            options.Progress = [&](double Fraction) {
                reports.push_back(Fraction);
                threads.push_back(std::this_thread::get_id());
            };
            TPicture picture;
            std::thread::id loader;
            std::thread([&] {
                loader = std::this_thread::get_id();
                picture.LoadFromFile(path, options);
            }).join();

            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), 1.0);
            for (const std::thread::id id : threads) EXPECT_EQ(id, loader);
            for (size_t i = 0; i < reports.size(); ++i) {
                EXPECT_GT(reports[i], 0.0);
                EXPECT_LE(reports[i], 1.0);
                // At least 1/64 above the one before, but for the closing 1.
                if (i == 0) continue;
                EXPECT_GT(reports[i], reports[i - 1]) << i;
                if (i + 1 < reports.size()) {
                    EXPECT_GE(reports[i], reports[i - 1] + TLoadTarget::ProgressStep) << i;
                }
            }
            EXPECT_LE(reports.size(), 65u);
            // A JPEG fitted into the box is decoded at a quarter: fewer rows to report.
            if (file.Reports) {
                EXPECT_GE(reports.size(), box == 0 ? 16u : 4u) << "reports while decoding";
                // From the start: a progressive file reports while its scans are read, before any row.
                EXPECT_LE(reports.front(), 0.1);
            } else {
                EXPECT_EQ(reports.size(), 1u);
            }

            TPicture plain;
            plain.LoadFromFile(path, TLoadOptions{box, box});
            ASSERT_EQ(picture.Width(), plain.Width());
            ASSERT_EQ(picture.Height(), plain.Height());
            EXPECT_EQ(PixelsOf(*picture.Bitmap()), PixelsOf(*plain.Bitmap()));
        }
    }
}

TEST(LoadProgress, ACallbackThatThrowsEndsTheLoadWithItsExceptionAndThePictureAsItWas) {
    TTempDir dir;
    const std::string kept = dir.Path("kept.webp");
    WriteText(kept, MakeLosslessWebP(10, 6).Bytes);
    for (const TProgressFile& file : ProgressFiles()) {
        if (!file.Reports) continue;
        SCOPED_TRACE(file.Name);
        const std::string path = dir.Path(file.Name);
        WriteText(path, file.Bytes);
        TPicture picture;
        picture.LoadFromFile(kept);
        int calls = 0;
        TLoadOptions options;
        options.Progress = [&](double Fraction) {
            ++calls;
            if (Fraction > 0.3) throw std::runtime_error("stopped by the caller");
        };
        try {
            picture.LoadFromFile(path, options);
            ADD_FAILURE() << "the load went on";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "stopped by the caller");
        }
        EXPECT_GT(calls, 1);
        EXPECT_EQ(picture.Width(), 10);
        EXPECT_EQ(picture.Height(), 6);
        // The decoder is left clean: the same file loads afterwards.
        picture.LoadFromFile(path, TLoadOptions{});
        EXPECT_GT(picture.Width(), 10);
    }
}
