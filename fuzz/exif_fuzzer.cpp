// Arbitrary bytes as the contents of an EXIF APP1 segment: the orientation
// reader gives 0 to 8 and never reads outside the block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "quenlix/metadata/ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A copy of exactly Size bytes, so any read past the end is caught.
    const std::vector<uint8_t> block(Data, Data + Size);
    const int orientation = TExifOrientation::Read(block.data(), block.size());
    if (orientation < 0 || orientation > 8) std::abort();
    return 0;
}
