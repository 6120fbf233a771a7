// Arbitrary bytes as a file through TQuenlix::LoadJPEGFile, with the scale,
// smoothing and progress options and the bitmap's pixel format taken from the
// last byte: a bitmap in another format than the device's takes its rows
// through a strip, and with progress on, the control, shown on a parent,
// repaints as rows come. A load either succeeds with the reduced size or raises
// a framework exception and leaves the picture as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "JpegFuzzLimits.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

std::string FilePath() { return "/tmp/jpeg_file_fuzzer-" + std::to_string(getpid()) + ".jpg"; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    LowerJpegLimitsForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string path = FilePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (Size != 0 && std::fwrite(Data, 1, Size, file) != Size) std::abort();
    std::fclose(file);

    const uint8_t options = Size != 0 ? Data[Size - 1] : 0;
    static constexpr TPixelFormat Formats[4] = {pfDevice, pf24bit, pf16bit, pf8bit};
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 40, 30);
    TQuenlix control(nullptr);
    control.SetBounds(0, 0, 40, 30);
    control.SetParent(&parent);
    control.SetScaleRatio(static_cast<Interval100>(options % 101));
    control.SetBlockSmoothing((options & 0x40) != 0);
    control.SetShowProgress((options & 0x80) != 0);
    control.Picture()->Bitmap()->SetPixelFormat(Formats[(options >> 4) & 3]);
    control.Picture()->Bitmap()->SetSize(3, 2);
    try {
        control.LoadJPEGFile(path);
    } catch (const Exception&) {
        if (control.Picture()->Width() != 3 || control.Picture()->Height() != 2) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
