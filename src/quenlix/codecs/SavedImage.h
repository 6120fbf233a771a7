#pragma once
// TSavedImage: the pixels an encoder reads from a bitmap, as 32-bit rows of
// blue, green, red and a fourth byte (alpha when the image has it): the
// bitmap's own image when it is 32-bit, else a converted copy. The rows are
// only read, though the C libraries take them without const.
#include <memory>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

class TSavedImage {
public:
    // Raises EInvalidGraphicOperation for an empty bitmap ("Cannot save an empty
    // bitmap as " + Format).
    TSavedImage(const TBitmap& Bitmap, const char* Format);

    const TBitmapImage& Image() const { return *FImage; }
    const std::vector<uint8_t*>& Rows() const { return FRows; }

private:
    TBitmap FConverted;
    const TBitmapImage* FImage = nullptr;
    std::vector<uint8_t*> FRows;
};

}  // namespace quenlix
