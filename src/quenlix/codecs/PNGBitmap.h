#pragma once
// TPNGBitmap: a bitmap that reads and writes its image as PNG data. In memory
// it is an ordinary TBitmap of the device format; a file with transparency
// gives a bitmap with straight alpha (AlphaFormat afDefined).
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Bitmap.h"

namespace quenlix {

/// A bitmap read from and written to PNG through libpng; registered for "png".
class QUENLIX_EXPORT TPNGBitmap : public TBitmap {
public:
    /// Decodes PNG data from the stream's position. On failure the image stays as
    /// it was and one exception (EInvalidGraphic, or the stream's own) is raised.
    void LoadFromStream(TStream& Stream) override;
    /// Writes 8-bit RGB, or RGBA when the bitmap has alpha; after
    /// ApplySaveOptions with KeepMetadata, the loaded photo's EXIF block (eXIf,
    /// no thumbnail) and XMP packet (iTXt) too. An empty bitmap raises
    /// EInvalidGraphicOperation and writes nothing.
    void SaveToStream(TStream& Stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
};

}  // namespace quenlix
