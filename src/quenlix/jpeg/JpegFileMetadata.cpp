/*
 * Opens the file, reads its JPEG header only and returns the metadata kept on the way;
 * KeepMetadata must precede ReadHeader because segments are captured while the header is parsed.
 */
#include "quenlix/jpeg/JpegFileMetadata.h"

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/jpeg/JpegFile.h"
#include "quenlix/jpeg/JpegReader.h"

namespace quenlix {

TJpegMetadata ReadJpegFileMetadata(const std::string& FileName) {
    const TJpegFile file(FileName);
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
