#pragma once
// TCanvas: raster drawing on a 32-bit surface or a bitmap, with the device's
// rules: Rectangle and FillRect leave out the right and bottom coordinates,
// LineTo leaves out its end point, Polygon fills with the alternate rule and
// outlines with the pen, FrameRect draws a one-pixel frame in the brush colour,
// StretchDraw of a bitmap drops or repeats rows and columns (never averages),
// BrushCopy replaces one key colour by the brush.
//
// As the device sees it, pixel (x, y) is the lattice point (x, y): Polygon fills
// the points inside with the top-left rule and then strokes the closed outline,
// so every vertex is covered. With a clear pen Rectangle fills one pixel less
// to the right and bottom. Dashed and dotted pens use the device's cosmetic
// patterns; their gaps take the brush colour when the brush is solid (the
// opaque background mode) and stay untouched when it is clear. A solid brush
// also fills the cell behind TextOut's text. A clear brush paints nothing in
// FillRect and FrameRect.
//
// Every canvas has an origin (added to all coordinates) and a clip rectangle
// (in target pixels), so a graphic control paints in its own coordinates on its
// parent's surface.
#include <cstdint>
#include <memory>
#include <cstddef>
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Brush.h"
#include "quenlix/framework/graphics/Font.h"
#include "quenlix/framework/graphics/Pen.h"
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/framework/classes/Events.h"
#include "quenlix/framework/gdi/GdiTypes.h"

namespace quenlix {

class TBitmapImage;
class TGraphic;
class TBitmap;

/// Draws on a target image with a pen, a brush and a font; an origin and a clip rectangle apply to all drawing.
class QUENLIX_EXPORT TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    /// The pen that draws lines and frames.
    TPen* Pen() { return &FPen; }
    /// The brush that fills rectangles, polygons and the cell behind text.
    TBrush* Brush() { return &FBrush; }
    /// The font of TextOut.
    TFont* Font() { return &FFont; }

    TColor Pixels(int32_t X, int32_t Y);  ///< -1 outside the target or clip
    /// Sets one pixel (canvas coordinates) to Color, inside the target and clip only.
    void SetPixels(int32_t X, int32_t Y, TColor Color);

    /// Fills the rectangle with the brush and frames it with the pen (X2, Y2 excluded).
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    /// The same for a TRect.
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    /// Fills R with the brush (a clear brush paints nothing).
    void FillRect(const TRect& R);
    /// Draws a one-pixel frame around R in the brush's colour.
    void FrameRect(const TRect& R);
    /// Moves the pen without drawing.
    void MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }
    /// Draws a line from the pen position to (X, Y), leaving out the end point, and moves the pen there.
    void LineTo(int32_t X, int32_t Y);
    /// The pen position.
    TPoint PenPos() const { return FPenPos; }
    /// Fills the polygon of Count points with the brush and outlines it with the pen.
    void Polygon(const TPoint* Points, size_t Count);
    /// Draws Graphic at its own size with its top-left at (X, Y).
    void Draw(int32_t X, int32_t Y, TGraphic* Graphic);
    /// Draws Graphic stretched into R.
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    /// Copies Source's SourceRect into Dest (stretched), painting every pixel of
    /// Color with this canvas's brush.
    void BrushCopy(const TRect& Dest, TBitmap* Source, const TRect& SourceRect, TColor Color);
    /// Copies a rectangle of another canvas's target (stretched as above).
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);

    /// Draws Text with its top-left at (X, Y) in the font, on the brush's cell when the brush is solid.
    void TextOut(int32_t X, int32_t Y, const std::string& Text);
    /// Width of Text in the font, in pixels.
    int32_t TextWidth(const std::string& Text);
    /// Height of Text in the font, in pixels.
    int32_t TextHeight(const std::string& Text);

    /// A device context for the DIB calls (SetDIBits and friends).
    HDC Handle();

    /// Raised after each drawing operation.
    TNotifyEvent OnChange;

    /// Drawing geometry: origin added to every coordinate, clip in target pixels.
    TPoint Origin() const { return FOrigin; }
    /// Sets the origin.
    void SetOrigin(TPoint Value) { FOrigin = Value; }
    /// The clip rectangle, in target pixels.
    TRect ClipRect() const { return FClip; }
    /// Clips drawing to Value (target pixels).
    void SetClipRect(const TRect& Value) { FClip = Value; FHasClip = true; }
    /// Drops the clip rectangle: the whole target is drawn on.
    void ResetClip() { FHasClip = false; }

    /// The pixels drawn on: a bitmap's own (unshared) image or a control's surface.
    /// nullptr means there is nothing to draw on.
    virtual TBitmapImage* Target() = 0;

    /// Low level, in target coordinates after origin and clip: used by the drawing
    /// code and by graphics that draw themselves (icons).
    TRect EffectiveClip();
    /// Raises OnChange.
    void Changed();

private:
    void HorizontalSpan(int32_t y, int32_t x0, int32_t x1, uint32_t rgb);  ///< target coords, clipped

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TPoint FPenPos;
    TPoint FOrigin;
    TRect FClip;
    bool FHasClip = false;
    std::unique_ptr<struct TDeviceContext> FDC;
};

/// A canvas over an image that someone else owns (a surface, a test raster).
class QUENLIX_EXPORT TImageCanvas : public TCanvas {
public:
    /// A canvas drawing on Image (nullptr: nothing).
    explicit TImageCanvas(TBitmapImage* Image) : FImage(Image) {}
    TBitmapImage* Target() override { return FImage; }
    /// Draws on Image from now on.
    void SetImage(TBitmapImage* Image) { FImage = Image; }

private:
    TBitmapImage* FImage;
};

/// Copies SourceRect of Source into DestRect of Dest, both in image pixels,
/// dropping or repeating rows and columns (never averaging), and writes only
/// inside Clip and Dest. Destination pixel (dx, dy) of the rectangle takes
/// source column floor((2 dx + 1) * source width / (2 * dest width)), rows alike.
/// A negative DestRect width or height mirrors. With Key, source pixels of
/// colour Key->Pixel are written as Key->Replacement (0x00RRGGBB both).
struct TStretchKey {
    uint32_t Pixel;  ///< the source colour to replace, 0x00RRGGBB
    uint32_t Replacement;  ///< the colour written instead, 0x00RRGGBB
};
QUENLIX_EXPORT void StretchImage(TBitmapImage& Dest, const TRect& DestRect, const TRect& Clip, const TBitmapImage& Source,
                  const TRect& SourceRect, const TStretchKey* Key = nullptr);

/// Text is drawn and measured by the active backend; headless, by a fixed
/// built-in measure (TextWidth = 6 per character, TextHeight = 13) and no glyphs.
class QUENLIX_EXPORT ITextRenderer {
public:
    /// Destroys the renderer.
    virtual ~ITextRenderer() = default;
    /// Width of Text in Font, in pixels.
    virtual int32_t TextWidth(const TFont& Font, const std::string& Text) = 0;
    /// Height of Text in Font, in pixels.
    virtual int32_t TextHeight(const TFont& Font, const std::string& Text) = 0;
    /// Draws Text with its top-left at (X, Y) in target pixels, clipped to Clip.
    virtual void TextOut(TBitmapImage& Target, const TRect& Clip, int32_t X, int32_t Y, const TFont& Font,
                         const std::string& Text) = 0;
};
QUENLIX_EXPORT void SetTextRenderer(ITextRenderer* Renderer);
QUENLIX_EXPORT ITextRenderer* TextRenderer();

}  // namespace quenlix
