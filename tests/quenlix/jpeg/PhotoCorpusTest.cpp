// The EXIF and ICC fuzz corpora (seeds and the inputs that once broke
// something) through the same code as their fuzz targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../fuzz/ICCFuzzInput.h"
#include "JpegTestSupport.h"
#include "quenlix/metadata/ExifOrientation.h"

using namespace quenlix;

namespace {

// Replays saved corpus files through the EXIF reader or the ICC fuzz routine, so an input that
// crashes or gives an orientation out of range fails in an ordinary test run. Both tests take
// their list from this helper, sorted because directory iteration has no fixed order, and stop at
// once if the folder holds no files.
std::vector<std::filesystem::path> CorpusFiles(const char* Folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUENLIX_SOURCE_DIR "/fuzz/corpus/") + Folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PhotoCorpus, ExifBlocksReadAsAnOrientationOrNone) {
    const auto files = CorpusFiles("exif");
    ASSERT_FALSE(files.empty());
    int found = 0;
    for (const auto& file : files) {
        const std::vector<uint8_t> block = ReadFile(file.string());
        const int orientation = TExifOrientation::ReadEither(block.data(), block.size());
        EXPECT_GE(orientation, 0) << file.filename();
        EXPECT_LE(orientation, 8) << file.filename();
        if (orientation > 0) ++found;
    }
    // A reader that answered 0 to everything would pass the range checks above, so at least one
    // block has to yield an orientation.
    EXPECT_GT(found, 0);
}

TEST(PhotoCorpus, ProfileSegmentsJoinAndConvertOrAreRefused) {
    const auto files = CorpusFiles("icc");
    ASSERT_FALSE(files.empty());
    int made = 0;
    for (const auto& file : files) {
        const std::vector<uint8_t> bytes = ReadFile(file.string());
        if (RunICCFuzzInput(bytes.data(), bytes.size())) ++made;
    }
    EXPECT_GT(made, 0);
}

}  // namespace
