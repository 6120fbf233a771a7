// Every file of the BMP and ICO fuzzing corpora (seeds and the inputs that once
// broke a reader) goes through the real readers: each loads or fails with a
// framework exception, and nothing else happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Icon.h"

using namespace quenlix;

namespace {

template <typename TReader>
void LoadEveryFile(const std::string& Folder) {
    const std::filesystem::path dir = std::filesystem::path(QUENLIX_SOURCE_DIR) / "fuzz" / "corpus" / Folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        TReader reader;
        try {
            reader.LoadFromFile(entry.path().string());
        } catch (const Exception&) {
            // A clean refusal is a fine outcome for a damaged input.
        }
    }
    EXPECT_GT(files, 0) << "no files in " << dir;
}

TEST(CodecCorpus, BmpFilesLoadOrFailCleanly) { LoadEveryFile<TBitmap>("bmp"); }
TEST(CodecCorpus, IcoFilesLoadOrFailCleanly) { LoadEveryFile<TIcon>("ico"); }

}  // namespace
