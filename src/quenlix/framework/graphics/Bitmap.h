#pragma once
// TBitmap: a graphic of pixels. Bitmaps share their image after Assign and get
// their own copy when their pixels are about to change or their handle is read
// (copy on write). A new bitmap takes the device format (32 bits B, G, R, X).
// A bitmap that grows is filled with its canvas's brush colour (white by default).
#include <memory>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/framework/graphics/PictureMetadata.h"

namespace quenlix {

/// A raster graphic: an image in one pixel format, drawn on a canvas of its own, read and written as BMP.
class QUENLIX_EXPORT TBitmap : public TGraphic {
public:
    /// An empty bitmap (0 x 0, pfDevice).
    TBitmap();
    /// Frees the canvas and the bitmap's share of the image.
    ~TBitmap() override;

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    void SetWidth(int32_t Value) override;
    void SetHeight(int32_t Value) override;
    /// Sets width and height at once; new pixels take the canvas brush's colour (white without a canvas).
    void SetSize(int32_t AWidth, int32_t AHeight);

    /// The pixel format.
    TPixelFormat PixelFormat() const;
    /// Converts the image to the format (lossless where the format allows).
    /// Leaving 32 bits composites a picture with alpha over white.
    void SetPixelFormat(TPixelFormat Value);

    /// afDefined: the fourth byte of this 32-bit bitmap is straight alpha, so drawing
    /// blends it over what is below and saving to BMP composites it over white.
    /// Only a 32-bit bitmap with pixels can carry the mark.
    TAlphaFormat AlphaFormat() const;
    /// Marks (afDefined) or unmarks the fourth byte as alpha.
    void SetAlphaFormat(TAlphaFormat Value);

    HPALETTE Palette() override;

    /// The bitmap's own image (unshared first); nullptr when the bitmap has no pixels.
    HBITMAP Handle();
    /// A canvas drawing on the bitmap's pixels.
    TCanvas* Canvas();

    /// Shared image, read only; nullptr when empty. For drawing the bitmap elsewhere.
    const TBitmapImage* Image() const { return FImage.get(); }
    /// The bitmap's own image, unshared, for direct pixel access; nullptr when empty.
    TBitmapImage* MutableImage();
    /// A number that changes whenever the pixels may change: a new image, a
    /// change event, a write access (MutableImage, Handle, the canvas). No two
    /// states of any bitmaps share one, so a cache of what a bitmap draws keeps
    /// it to know when it is stale.
    uint64_t PixelsStamp() const { return FStamp; }
    /// Replaces the image (takes ownership); runs Changed.
    void SetImage(std::shared_ptr<TBitmapImage> Image);
    /// Takes Image's pixels and format in place of its own, without the change
    /// event: what writing pixels through the handle does, for a writer whose
    /// pixels need another format (an indexed bitmap given 24-bit colours that its
    /// table does not hold). Image must have the bitmap's size, else
    /// EInvalidGraphicOperation.
    void AdoptPixels(std::shared_ptr<TBitmapImage> Image);

    void Assign(const TPersistent* Source) override;
    void Draw(TCanvas& Canvas, const TRect& Rect) override;
    void LoadFromStream(TStream& Stream) override;  ///< BMP
    // As TGraphic's, but an empty file is refused: only an empty stream stands
    // for an empty bitmap.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToStream(TStream& Stream) override;    ///< BMP, in the bitmap's format, alpha over white
    std::unique_ptr<TGraphic> NewOfSameClass() const override;
    /// Keeps Options for the next save; formats that derive from the bitmap
    /// read them through SaveOptions(). BMP itself takes nothing from them.
    void ApplySaveOptions(const TSaveOptions& Options) override;

    /// The EXIF block and XMP packet of the photo this bitmap was loaded from
    /// (empty for other bitmaps). Assign copies them with the pixels; the pixel
    /// operations keep them. A format that can hold them writes them when its
    /// save options keep metadata.
    const TPictureMetadata& Metadata() const;
    /// Replaces the bitmap's metadata with Value (empty metadata: none kept).
    void SetMetadata(TPictureMetadata Value);

    /// Does nothing; kept for programs that call it.
    void Dormant() {}
    /// Does nothing; kept for programs that call it.
    void FreeImage() {}

protected:
    void Changed() override;
    /// The options the last ApplySaveOptions gave; until then quality 85, not
    /// lossless, and no metadata written (a plain SaveToStream writes the pixels).
    const TSaveOptions& SaveOptions() const { return FSaveOptions; }
    /// Whether a save writes Metadata() (the options keep it and there is some).
    bool SavesMetadata() const { return FSaveOptions.KeepMetadata && !Metadata().Empty(); }

private:
    class TBitmapCanvas;
    void Unshare();
    static uint64_t NewPixelsStamp();

    /// The colour a growing bitmap fills its new pixels with.
    uint32_t BackgroundPixel() const;

    std::shared_ptr<TBitmapImage> FImage;
    uint64_t FStamp = NewPixelsStamp();
    /// Kept apart from the image: a bitmap 0 pixels high still has a width.
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    std::unique_ptr<TBitmapCanvas> FCanvas;
    std::unique_ptr<TPaletteObject> FPalette;
    // Shared between copies, never changed in place.
    std::shared_ptr<const TPictureMetadata> FMetadata;
    TSaveOptions FSaveOptions{.KeepMetadata = false};
};

}  // namespace quenlix
