// Every file of the picture-format fuzz corpora (seeds and the inputs that once
// broke something) through its bitmap class, with the photo settings off and
// on (as the fuzzers run): each loads or fails with a framework exception,
// leaving the old image in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/HEIFBitmap.h"
#include "quenlix/codecs/JXLBitmap.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

namespace {

struct TCorpus {
    const char* Folder;
    std::function<std::unique_ptr<TBitmap>()> Make;
};

// Every file of one corpus, with the photo settings as given.
void LoadEveryFile(const TCorpus& Corpus, bool Photo) {
    TPhotoSettings::SetApplyOrientation(Photo);
    TPhotoSettings::SetApplyColorProfile(Photo);
    const TScopeExit reset([] {
        TPhotoSettings::SetApplyOrientation(false);
        TPhotoSettings::SetApplyColorProfile(false);
    });
    int files = 0, loaded = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QUENLIX_SOURCE_DIR "/fuzz/corpus/") + Corpus.Folder)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TMemoryStream stream;
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.SetPosition(0);
        const std::unique_ptr<TBitmap> bitmap = Corpus.Make();
        bitmap->SetSize(3, 2);
        ++files;
        try {
            bitmap->LoadFromStream(stream);
            ++loaded;
        } catch (const Exception&) {
            EXPECT_EQ(bitmap->Width(), 3) << name;
            EXPECT_EQ(bitmap->Height(), 2) << name;
        }
    }
    EXPECT_GT(files, 0) << Corpus.Folder;
    EXPECT_GT(loaded, 0) << Corpus.Folder;
}

TEST(CodecCorpus, EveryFileLoadsOrFailsCleanly) {
    const TCorpus corpora[] = {
        {"png", [] { return std::make_unique<TPNGBitmap>(); }},
        {"gif", [] { return std::make_unique<TGIFBitmap>(); }},
        {"webp", [] { return std::make_unique<TWebPBitmap>(); }},
        {"tiff", [] { return std::make_unique<TTIFFBitmap>(); }},
        {"heif", [] { return std::make_unique<THEIFBitmap>(); }},
        {"jxl", [] { return std::make_unique<TJXLBitmap>(); }},
    };
    for (const bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "orientation and profiles applied" : "as stored");
        for (const TCorpus& corpus : corpora) LoadEveryFile(corpus, photo);
    }
}

}  // namespace
