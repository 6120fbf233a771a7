// Arbitrary bytes as an EXIF block, in each form the orientation reader takes
// (an APP1 segment's contents, a bare TIFF header as in PNG, either as in
// WebP): it gives 0 to 8 and never reads outside the block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "quenlix/metadata/ExifOrientation.h"

using namespace quenlix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A copy of exactly Size bytes, so any read past the end is caught.
    const std::vector<uint8_t> block(Data, Data + Size);
    for (int (*read)(const uint8_t*, size_t) : {TExifOrientation::Read, TExifOrientation::ReadTiff,
                                                  TExifOrientation::ReadEither}) {
        const int orientation = read(block.data(), block.size());
        if (orientation < 0 || orientation > 8) std::abort();
    }
    return 0;
}
