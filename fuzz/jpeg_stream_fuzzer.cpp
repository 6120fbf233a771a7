// Arbitrary bytes through TJPEGBitmap::LoadFromStream. A load either succeeds or
// raises a framework exception; whatever loads must save and load again at the
// same size.
#include <cstdint>
#include <cstdlib>

#include "JpegFuzzLimits.h"
#include "quenlix/jpeg/JPEGBitmap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (DeclaresHugeJpeg(Data, Size)) return 0;
    TMemoryStream input;
    if (Size != 0) input.WriteBuffer(Data, static_cast<int64_t>(Size));
    input.SetPosition(0);
    TJPEGBitmap bitmap;
    try {
        bitmap.LoadFromStream(input);
    } catch (const Exception&) {
        return 0;
    }
    if (input.Position() > static_cast<int64_t>(Size)) std::abort();

    TMemoryStream saved;
    TJPEGBitmap again;
    try {
        bitmap.SaveToStream(saved);
        saved.SetPosition(0);
        again.LoadFromStream(saved);
    } catch (const Exception&) {
        std::abort();  // a decoded image always saves and reloads
    }
    if (again.Width() != bitmap.Width() || again.Height() != bitmap.Height()) std::abort();
    return 0;
}
