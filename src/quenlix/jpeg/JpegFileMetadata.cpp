#include "quenlix/jpeg/JpegFileMetadata.h"

#include <cstdio>
#include <memory>

#include "framework/classes/Exceptions.h"
#include "quenlix/jpeg/JpegReader.h"

namespace quenlix {

namespace {
struct TFileCloser {
    void operator()(FILE* File) const { std::fclose(File); }
};
}  // namespace

TJpegMetadata ReadJpegFileMetadata(const std::string& FileName) {
    const std::unique_ptr<FILE, TFileCloser> file(std::fopen(FileName.c_str(), "rb"));
    if (!file) return {};
    try {
        TJpegReader reader(file.get());
        reader.KeepMetadata();
        reader.ReadHeader();
        return reader.Metadata();
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace quenlix
