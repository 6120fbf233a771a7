// Arbitrary bytes through THEIFBitmap (HEIC and AVIF alike), with colour
// profiles and nclx primaries applied. No round trip: an x265 encode of every
// decoded input brought the runs down to a few inputs a second, and the
// writers are tested on their own.
#include <libheif/heif.h>

#include "CodecFuzzCheck.h"
#include "quenlix/codecs/HEIFBitmap.h"
#include "quenlix/codecs/HeifItemCount.h"

using namespace quenlix;

namespace {

// The primary image's size as libheif reads it from the boxes; false when it
// cannot (the bitmap class then reports the error itself).
bool PrimarySize(const uint8_t* Data, size_t Size, int& Width, int& Height) {
    if (HeifItemCount(Data, Size) > MaxHeifItems) return false;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    const bool read = heif_context_read_from_memory_without_copy(context, Data, Size, nullptr).code == heif_error_Ok &&
                      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok;
    if (read) {
        Width = heif_image_handle_get_width(handle);
        Height = heif_image_handle_get_height(handle);
        heif_image_handle_release(handle);
    }
    heif_context_free(context);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return ApplyPhotoMetadataWhileFuzzing(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    int width = 0, height = 0;
    if (PrimarySize(Data, Size, width, height) && IsHugePicture(uint64_t(width), uint64_t(height))) return 0;
    return FuzzBitmapClass<THEIFBitmap>(Data, Size, TFuzzRoundTrip::None);
}
