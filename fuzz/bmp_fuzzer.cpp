// Arbitrary bytes through the BMP reader. Whatever it decodes must survive a
// write and a second read with the same size, format, colours and pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/classes/Exceptions.h"
#include "framework/classes/Stream.h"
#include "framework/graphics/BmpCodec.h"

using namespace quenlix;

namespace {

int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }

// Run-length files may declare an image far larger than their bytes; the reader
// accepts those up to the framework's limit, which only slows fuzzing down.
bool DeclaresHugeImage(const uint8_t* Data, size_t Size) {
    if (Size < 26) return false;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(Data[at] | (Data[at + 1] << 8)); };
    auto i32 = [&](size_t at) { return static_cast<int32_t>(u16(at) | (u16(at + 2) << 16)); };
    const bool core = u16(14) == 12 && u16(16) == 0;
    const int64_t width = core ? int64_t{u16(18)} : int64_t{i32(18)};
    const int64_t height = core ? int64_t{u16(20)} : int64_t{i32(22)};
    return Magnitude(width) * Magnitude(height) > (int64_t{1} << 22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (DeclaresHugeImage(Data, Size)) return 0;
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
