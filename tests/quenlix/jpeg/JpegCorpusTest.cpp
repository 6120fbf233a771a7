// Every file of the JPEG fuzz corpus (seeds and the inputs that once broke
// something) through both decoding paths, as stored and with the EXIF
// orientation and ICC profile applied: each loads or fails with a framework
// exception, leaving the old image in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "JpegTestSupport.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(QUENLIX_SOURCE_DIR "/fuzz/corpus/jpeg")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Loads every corpus file both ways; Photo turns the orientation and profile on.
int LoadEveryFile(const std::vector<std::filesystem::path>& Files, bool Photo) {
    TJPEGBitmap::SetApplyOrientation(Photo);
    TJPEGBitmap::SetApplyColorProfile(Photo);
    int loaded = 0;
    for (const auto& file : Files) {
        const std::string name = file.filename().string() + (Photo ? " (upright, sRGB)" : "");
        CaptureStdout([&] {
            TJPEGBitmap bitmap;
            bitmap.SetSize(3, 2);
            TProbeStream stream(ReadFile(file.string()));
            try {
                bitmap.LoadFromStream(stream);
                ++loaded;
            } catch (const Exception&) {
                EXPECT_EQ(bitmap.Width(), 3) << name;
                EXPECT_EQ(bitmap.Height(), 2) << name;
            }

            for (int ratio : {100, 12}) {
                TQuenlix control(nullptr);
                control.SetScaleRatio(static_cast<Interval100>(ratio));
                control.SetShowProgress(true);
                control.SetApplyOrientation(Photo);
                control.SetApplyColorProfile(Photo);
                control.Picture()->Bitmap()->SetSize(3, 2);
                try {
                    EXPECT_TRUE(control.LoadJPEGFile(file.string())) << name;
                } catch (const Exception&) {
                    EXPECT_EQ(control.Picture()->Width(), 3) << name << " " << ratio;
                    EXPECT_EQ(control.Picture()->Height(), 2) << name << " " << ratio;
                }
            }
        });
    }
    TJPEGBitmap::SetApplyOrientation(false);
    TJPEGBitmap::SetApplyColorProfile(false);
    return loaded;
}

TEST(JpegCorpus, EveryFileLoadsOrFailsCleanly) {
    const std::vector<std::filesystem::path> files = CorpusFiles();
    ASSERT_FALSE(files.empty());
    EXPECT_GT(LoadEveryFile(files, false), 0);
    EXPECT_GT(LoadEveryFile(files, true), 0);
}

}  // namespace
