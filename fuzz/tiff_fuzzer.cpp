// Arbitrary bytes through TTIFFBitmap, with the first page's orientation and
// ICC profile read and applied; what decodes must save and reload unchanged.
#include <vector>

#include "CodecFuzzCheck.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/TiffMemoryFile.h"

using namespace quenlix;

namespace {
bool DeclaresHugePage(const uint8_t* Data, size_t Size) {
    try {
        TTiffMemoryFile file(std::vector<uint8_t>(Data, Data + Size), TTiffMemoryFile::TMode::Read);
        uint32_t width = 0, height = 0;
        TIFFGetField(file.Tiff(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(file.Tiff(), TIFFTAG_IMAGELENGTH, &height);
        return IsHugePicture(width, height);
    } catch (const Exception&) {
        return false;  // the reader refuses it the same way
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (DeclaresHugePage(Data, Size)) return 0;
    return FuzzBitmapClass<TTIFFBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
