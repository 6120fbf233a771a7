// Arbitrary ICC profile segments: joined as a JPEG load joins them, the
// profile (if one comes out) opened by Little CMS and made into a transform.
#include <cstdint>

#include "ICCFuzzInput.h"

using namespace quenlix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    RunICCFuzzInput(Data, Size);
    return 0;
}
