// Arbitrary bytes through the BMP reader. Whatever it decodes must survive a
// write and a second read with the same size, format, colours and pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzLimits.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/BmpCodec.h"

using namespace quenlix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LowerPictureLimitsForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream input;
    if (Size != 0) input.WriteBuffer(Data, static_cast<int64_t>(Size));
    input.SetPosition(0);
    std::shared_ptr<TBitmapImage> image;
    try {
        image = ReadBmp(input);
    } catch (const Exception&) {
        return 0;
    }

    TMemoryStream output;
    WriteBmp(output, *image);
    output.SetPosition(0);
    const std::shared_ptr<TBitmapImage> again = ReadBmp(output);  // must not throw
    if (again->Width() != image->Width() || again->Height() != image->Height() ||
        again->Format() != image->Format() || again->ColorTable() != image->ColorTable())
        std::abort();
    const size_t rowBytes = (static_cast<size_t>(image->Width()) * image->BitsPerPixel() + 7) / 8;
    for (int32_t y = 0; y < image->Height(); ++y)
        if (std::memcmp(again->ScanLine(y), image->ScanLine(y), rowBytes) != 0) std::abort();
    return 0;
}
