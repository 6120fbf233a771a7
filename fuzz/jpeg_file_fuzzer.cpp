// Arbitrary bytes as a file through TQuenlix::LoadJPEGFile, with the scale,
// smoothing and progress options taken from the last byte. A load either
// succeeds with the reduced size or raises a framework exception and leaves the
// picture as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "JpegFuzzLimits.h"
#include "framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

std::string FilePath() { return "/tmp/jpeg_file_fuzzer-" + std::to_string(getpid()) + ".jpg"; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (DeclaresHugeJpeg(Data, Size)) return 0;
    const std::string path = FilePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (Size != 0 && std::fwrite(Data, 1, Size, file) != Size) std::abort();
    std::fclose(file);

    const uint8_t options = Size != 0 ? Data[Size - 1] : 0;
    TQuenlix control(nullptr);
    control.SetScaleRatio(static_cast<Interval100>(options % 101));
    control.SetBlockSmoothing((options & 0x40) != 0);
    control.SetShowProgress((options & 0x80) != 0);
    control.Picture()->Bitmap()->SetSize(3, 2);
    try {
        control.LoadJPEGFile(path);
    } catch (const Exception&) {
        if (control.Picture()->Width() != 3 || control.Picture()->Height() != 2) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
