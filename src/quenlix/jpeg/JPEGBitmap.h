#pragma once
// TJPEGBitmap: a bitmap that reads and writes its image as JPEG data. In memory
// it is an ordinary TBitmap; only loading from and saving to streams (and so
// files) differ. Registered with TPicture for "jpg" ("JPEG").
#include <memory>

#include "framework/graphics/Bitmap.h"

class TJPEGBitmap : public TBitmap {
public:
    /// Decodes JPEG data from the stream's position, at full size with block
    /// smoothing. On failure the image stays as it was and the exception (EJPEGError
    /// with the library's message, or the stream's own) reaches the caller.
    void LoadFromStream(TStream& Stream) override;
    /// Writes the image as a JFIF file (YCbCr, quality 85, optimised Huffman
    /// tables). An empty bitmap raises EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
};
