/*
 * Picks the image to encode and points FRows at its scan lines. FConverted owns the pixels only
 * when the depth is not 32 bits; otherwise they belong to the caller's bitmap, which must stay
 * alive and unchanged while the rows are used.
 */
#include "quenlix/codecs/SavedImage.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

TSavedImage::TSavedImage(const TBitmap& Bitmap, const char* Format) {
    const TBitmapImage* image = Bitmap.Image();
    if (image == nullptr || image->Width() <= 0 || image->Height() <= 0)
        throw EInvalidGraphicOperation(std::string("Cannot save an empty bitmap as ") + Format);
    if (image->BitsPerPixel() != 32) {
        FConverted.Assign(&Bitmap);
        FConverted.SetPixelFormat(pf32bit);
        image = FConverted.Image();
    }
    FImage = image;
    FRows.resize(static_cast<size_t>(image->Height()));
    for (int32_t y = 0; y < image->Height(); ++y)
        FRows[static_cast<size_t>(y)] = const_cast<uint8_t*>(image->ScanLine(y));
}

}  // namespace quenlix
