// Arbitrary bytes through TJXLBitmap, with the orientation field and the
// colour encoding applied; what decodes must save losslessly and reload
// unchanged.
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>

#include "CodecFuzzCheck.h"
#include "quenlix/codecs/JXLBitmap.h"

using namespace quenlix;

namespace {

class TLosslessJXLBitmap : public TJXLBitmap {
public:
    TLosslessJXLBitmap() { SetLossless(true); }
};

// The size the basic information states; false when libjxl cannot read it.
bool StatedSize(const uint8_t* Data, size_t Size, uint64_t& Width, uint64_t& Height) {
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    if (JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), Data, Size) != JXL_DEC_SUCCESS)
        return false;
    JxlDecoderCloseInput(decoder.get());
    JxlBasicInfo info;
    if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
        return false;
    Width = info.xsize;
    Height = info.ysize;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    uint64_t width = 0, height = 0;
    if (StatedSize(Data, Size, width, height) && IsHugePicture(width, height)) return 0;
    return FuzzBitmapClass<TLosslessJXLBitmap>(Data, Size, TFuzzRoundTrip::Lossless);
}
