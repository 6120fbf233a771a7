#pragma once
// TTIFFBitmap: a bitmap that reads the first page of a TIFF file and writes
// 8-bit RGB (or RGBA with unassociated alpha) compressed with deflate. RGB,
// gray and palette pages of 8 or 16 bits (16 rounded to 8), with or without
// alpha, are read line by line; every other kind libtiff knows (tiles, planes,
// YCbCr, CMYK, other depths) through its RGBA reader.
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

/// A bitmap read from and written to TIFF through libtiff; registered for "tif" and "tiff".
class QUENLIX_EXPORT TTIFFBitmap : public TBitmap {
public:
    /// On failure the image stays as it was and one exception (EInvalidGraphic, or
    /// the stream's own) is raised.
    void LoadFromStream(TStream& Stream) override;
    /// An empty bitmap raises EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
};

}  // namespace quenlix
