#pragma once
// TGIFBitmap: a bitmap that reads the first picture of a GIF file (load only).
// The picture is placed on the file's logical screen; its transparent colour,
// and any part of the screen it does not cover, become transparent pixels of a
// bitmap with straight alpha. Without either the bitmap is plain.
#include <memory>

#include "QuenlixExport.h"
#include "framework/graphics/Bitmap.h"

namespace quenlix {

/// A bitmap read from a GIF file (its first frame) through giflib; registered for "gif", read only.
class QUENLIX_EXPORT TGIFBitmap : public TBitmap {
public:
    /// On failure the image stays as it was and one exception (EInvalidGraphic, or
    /// the stream's own) is raised.
    void LoadFromStream(TStream& Stream) override;
    /// GIF is read only: raises EInvalidGraphicOperation.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
};

}  // namespace quenlix
