/*
 * Draws shapes, images and text into the TBitmapImage that Target() returns. Shapes are moved by
 * the origin into target pixels, clamped, cut to EffectiveClip and written row by row or pixel by
 * pixel, after which Changed reports the drawing. Outlines run through StrokePolyline and
 * TLineWalker, filled areas through FillArea, and scaled or colour-keyed copies through
 * StretchImage, which raises no change event itself. Text goes to one renderer pointer shared by
 * all canvases, with a fixed-cell measure as the fallback.
 */
#include "quenlix/framework/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "quenlix/framework/graphics/AlphaBlend.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Graphic.h"
#include "quenlix/framework/gdi/DeviceContext.h"
#include "quenlix/framework/gdi/RowConvert.h"

namespace quenlix {

namespace {

// The headless measure: a fixed cell per character and no glyphs.
class THeadlessTextRenderer : public ITextRenderer {
public:
    // Bytes of the form 10xxxxxx continue a character and are skipped, so "aé" (three bytes)
    // counts as two characters and measures 12 pixels.
    int32_t TextWidth(const TFont&, const std::string& Text) override {
        int32_t chars = 0;
        for (unsigned char c : Text)
            if ((c & 0xC0) != 0x80) ++chars;  // count UTF-8 lead bytes only
        return chars * 6;
    }
    int32_t TextHeight(const TFont&, const std::string&) override { return 13; }
    void TextOut(TBitmapImage&, const TRect&, int32_t, int32_t, const TFont&, const std::string&) override {}
};

THeadlessTextRenderer gHeadless;
// Not owned, and not null: SetTextRenderer puts gHeadless back when it is given null, so the text
// methods call through it unchecked.
ITextRenderer* gTextRenderer = &gHeadless;

// Dash patterns of the device's cosmetic pens: lengths of on, off, on, ... pixels.
struct TPattern {
    std::array<int, 6> Runs;
    // Entries of Runs in use. It is even in each pattern, so even indexes stay "on" and odd ones
    // "off" after wrapping back to 0.
    int Count;
};
// The patterns are static, so a walker may keep the pointer. Null means an unbroken line.
const TPattern* PatternOf(TPenStyle Style) {
    static constexpr TPattern dash{{18, 6}, 2};
    static constexpr TPattern dot{{3, 3}, 2};
    static constexpr TPattern dashDot{{9, 6, 3, 6}, 4};
    static constexpr TPattern dashDotDot{{9, 3, 3, 3, 3, 3}, 6};
    switch (Style) {
        case psDash: return &dash;
        case psDot: return &dot;
        case psDashDot: return &dashDot;
        case psDashDotDot: return &dashDotDot;
        default: return nullptr;
    }
}

// Division in C++ truncates toward zero, so a negative quotient with a remainder needs one less:
// -7 / 2 gives -3, and this returns -4.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rounds up by negating twice: CeilDiv(7, 2) is -FloorDiv(-7, 2) = 4, and CeilDiv(-7, 2) is -3.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }  // b > 0

// Keeps polygon arithmetic inside 64 bits.
constexpr int32_t kCoordLimit = 1 << 28;
// With both ends within 2^28, a difference is at most 2^29 and the doubled product in Walk at most
// 2^59. A line reaching past the limit gets a slightly different slope, since its end point moves.
int32_t ClampCoord(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); }

// Walks a line pixel by pixel with the current dash pattern, which carries on
// from one segment of a polyline to the next.
class TLineWalker {
public:
    TLineWalker(const TPattern* Pattern) : FPattern(Pattern) {}

    // Calls Plot(x, y, on) for every pixel from (x0, y0) up to, not including,
    // (x1, y1). Ties between two rows (or columns) go to the smaller coordinate,
    // whichever way the line runs.
    template <typename Plot>
    void Walk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot&& plot) {
        const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        // Steps along the longer axis, so each step yields one pixel and the line has no holes.
        // When both points coincide the loop does not run, so there is no division by zero.
        if (adx >= ady) {
            const int64_t sx = dx < 0 ? -1 : 1;
            // For dx = 4 and dy = 2 the offsets are 0, 0, 1, 1: at i = 1 the exact value 0.5 goes
            // down to 0, and at i = 3 the value 1.5 goes down to 1.
            for (int64_t i = 0; i < adx; ++i) {
                // round(i * dy / adx), halves toward minus infinity
                const int64_t off = CeilDiv(2 * i * dy - adx, 2 * adx);
                Emit(x0 + sx * i, y0 + off, plot);
            }
        } else {
            // The same stepping with the axes exchanged, for lines taller than they are wide.
            const int64_t sy = dy < 0 ? -1 : 1;
            for (int64_t i = 0; i < ady; ++i) {
                const int64_t off = CeilDiv(2 * i * dx - ady, 2 * ady);
                Emit(x0 + off, y0 + sy * i, plot);
            }
        }
    }

private:
    template <typename Plot>
    void Emit(int64_t x, int64_t y, Plot& plot) {
        // The pattern advances for each pixel walked, before the plot callback does any clipping,
        // so the dashes stay in place however the clip cuts the line.
        bool on = true;
        if (FPattern) {
            on = (FRun % 2) == 0;
            // A run ends once its length is used up: the dot pattern {3, 3} gives three pixels on,
            // three off, then returns to index 0.
            if (++FStep >= FPattern->Runs[static_cast<size_t>(FRun)]) {
                FStep = 0;
                FRun = (FRun + 1) % FPattern->Count;
            }
        }
        plot(static_cast<int32_t>(x), static_cast<int32_t>(y), on);
    }

    const TPattern* FPattern;
    // Index into Runs of the current run; its parity decides between ink and gap.
    int FRun = 0;
    // Pixels already emitted in the current run, below that run's length between calls.
    int FStep = 0;
};

}  // namespace

// The renderer is stored without ownership, so it has to outlive its use here or be replaced
// first. Null restores the headless measure.
void SetTextRenderer(ITextRenderer* Renderer) { gTextRenderer = Renderer ? Renderer : &gHeadless; }
ITextRenderer* TextRenderer() { return gTextRenderer; }

// Nearest-neighbour copy in target pixels. Columns are mapped once into cols, then each
// destination row picks its source row and takes the first path that fits its formats. Source and
// Dest must be different images, because source rows are read after destination rows have been
// written; BrushCopy and CopyRect clone for that reason.
void StretchImage(TBitmapImage& Dest, const TRect& DestRect, const TRect& Clip, const TBitmapImage& Source,
                  const TRect& SourceRect, const TStretchKey* Key) {
    int64_t dw = int64_t{DestRect.Right} - DestRect.Left, dh = int64_t{DestRect.Bottom} - DestRect.Top;
    int64_t sw = int64_t{SourceRect.Right} - SourceRect.Left, sh = int64_t{SourceRect.Bottom} - SourceRect.Top;
    // Besides having nothing to draw, a zero extent would divide by zero in the mappings below.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    // A negative extent on either side mirrors; two cancel out.
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    // From here on d has ordered edges and the extents are positive; the direction survives only
    // in mirrorX and mirrorY.
    const TRect d{std::min(DestRect.Left, DestRect.Right), std::min(DestRect.Top, DestRect.Bottom),
                  std::max(DestRect.Left, DestRect.Right), std::max(DestRect.Top, DestRect.Bottom)};
    const int32_t sl = std::min(SourceRect.Left, SourceRect.Right), st = std::min(SourceRect.Top, SourceRect.Bottom);
    dw = dw < 0 ? -dw : dw;
    dh = dh < 0 ? -dh : dh;
    sw = sw < 0 ? -sw : sw;
    sh = sh < 0 ? -sh : sh;
    // Only the visible part is walked, but positions are still measured from d, so clipping does
    // not shift or rescale the picture.
    const TRect c = d.Intersect(Clip).Intersect({0, 0, Dest.Width(), Dest.Height()});
    if (c.IsEmpty()) return;

    // Source column of each destination column in c; the columns that fall inside
    // the source form one run [first, last).
    const int32_t n = c.Width();
    std::vector<int32_t> cols(static_cast<size_t>(n));
    // Starting values that leave first >= last when no column falls inside the source.
    int32_t first = n, last = 0;
    for (int32_t i = 0; i < n; ++i) {
        int64_t dx = c.Left + i - d.Left;
        if (mirrorX) dx = dw - 1 - dx;
        // Samples at the centre of the destination pixel, in whole numbers. Enlarging 2 columns to
        // 4 gives 0, 0, 1, 1; shrinking 4 to 2 gives 1, 3. Mirroring the first case gives 1, 1, 0,
        // 0.
        const int64_t sx = sl + (2 * dx + 1) * sw / (2 * dw);
        const bool inside = sx >= 0 && sx < Source.Width();
        // Columns outside the source are stored too, but the loops below run only from first to
        // last and do not read them.
        cols[static_cast<size_t>(i)] = static_cast<int32_t>(sx);
        if (inside) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    if (first >= last) return;

    // A picture with alpha is blended over what is below it (a key colour wins).
    const bool blend = !Key && Source.HasAlpha();
    const bool plain32 = !Key && !blend && Source.BitsPerPixel() == 32 && Dest.BitsPerPixel() == 32;
    const bool rgb24To32 = !Key && Source.BitsPerPixel() == 24 && Dest.BitsPerPixel() == 32 && !Dest.HasAlpha();
    const TRowConverter copy24To32 = RowConverter(24, 32);
    // Equal formats and colour tables let raw bytes be copied without changing their meaning.
    // Below 8 bits a pixel need not start on a byte. Only the width must be unscaled; rows may
    // still repeat or be skipped.
    const bool unscaledCopy = !Key && !blend && !mirrorX && sw == dw && Source.Format() == Dest.Format() &&
                              Source.BitsPerPixel() >= 8 && Source.ColorTable() == Dest.ColorTable();
    std::vector<uint32_t> srcRow, dstRow(static_cast<size_t>(last - first));
    // Source row currently unpacked in srcRow, so an enlarged picture unpacks each run of equal
    // rows once.
    int64_t loadedRow = -1;
    int64_t repeatedRow = -1;  // the source row of the destination row written last (the fast paths)
    // Still null on the first row, but not read then: repeatedRow is -1 while sy is at least 0.
    const uint8_t* repeated = nullptr;
    for (int32_t y = c.Top; y < c.Bottom; ++y) {
        int64_t dy = y - d.Top;
        if (mirrorY) dy = dh - 1 - dy;
        const int64_t sy = st + (2 * dy + 1) * sh / (2 * dh);
        // Rows that map outside the source leave the destination as it was.
        if (sy < 0 || sy >= Source.Height()) continue;
        const uint8_t* src = Source.ScanLine(static_cast<int32_t>(sy));
        uint8_t* dst = Dest.ScanLine(y);
        if ((rgb24To32 || plain32) && sy == repeatedRow) {
            // An enlarged row repeats: the row just written, copied.
            const size_t at = static_cast<size_t>(c.Left + first) * 4;
            std::memcpy(dst + at, repeated + at, static_cast<size_t>(last - first) * 4);
            continue;
        }
        // Recorded before the row is written, yet first used on a later pass, when the row is
        // complete.
        repeatedRow = sy;
        repeated = dst;
        if (unscaledCopy) {
            const size_t bytes = static_cast<size_t>(Source.BitsPerPixel() / 8);
            std::memcpy(dst + static_cast<size_t>(c.Left + first) * bytes,
                        src + static_cast<size_t>(cols[static_cast<size_t>(first)]) * bytes,
                        static_cast<size_t>(last - first) * bytes);
            continue;
        }
        if (blend) {
            const int32_t count = last - first;
            // The destination has its own alpha, so its four bytes are blended in place instead of
            // going through GetRow and SetRow, which carry only the colour here.
            if (Dest.HasAlpha()) {
                uint8_t* out = dst + static_cast<size_t>(c.Left) * 4;
                for (int32_t i = first; i < last; ++i)
                    BlendPixelOver(src + static_cast<size_t>(cols[static_cast<size_t>(i)]) * 4,
                                   out + static_cast<size_t>(i) * 4);
                continue;
            }
            // Reads the pixels below into 0xRRGGBB, blends each channel with the source alpha
            // s[3], and writes the row back, so the destination may have any depth that GetRow and
            // SetRow handle. Source bytes run blue, green, red, alpha.
            Dest.GetRow(y, c.Left + first, count, dstRow.data());
            for (int32_t i = first; i < last; ++i) {
                const uint8_t* s = src + static_cast<size_t>(cols[static_cast<size_t>(i)]) * 4;
                const uint32_t under = dstRow[static_cast<size_t>(i - first)];
                dstRow[static_cast<size_t>(i - first)] = (uint32_t{BlendChannel(s[2], (under >> 16) & 0xFF, s[3])} << 16) |
                                                         (uint32_t{BlendChannel(s[1], (under >> 8) & 0xFF, s[3])} << 8) |
                                                         BlendChannel(s[0], under & 0xFF, s[3]);
            }
            Dest.SetRow(y, c.Left + first, count, dstRow.data());
            continue;
        }
        if (rgb24To32) {
            // B, G, R, 0: the bytes SetRow writes for an unpacked 24-bit row, in one pass.
            uint8_t* out = dst + static_cast<size_t>(c.Left + first) * 4;
            const int32_t count = last - first;
            // Equal widths without mirroring make the source columns consecutive, which the
            // converter needs.
            if (!mirrorX && sw == dw) {  // a copy: the rows' own converter (byte shuffles)
                copy24To32(src + static_cast<size_t>(cols[static_cast<size_t>(first)]) * 3, out, count);
                continue;
            }
            for (int32_t i = first; i < last; ++i, out += 4) {
                const uint8_t* in = src + static_cast<size_t>(cols[static_cast<size_t>(i)]) * 3;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0;
            }
            continue;
        }
        if (plain32) {
            auto* out = dst + static_cast<size_t>(c.Left) * 4;
            for (int32_t i = first; i < last; ++i)
                std::memcpy(out + static_cast<size_t>(i) * 4, src + static_cast<size_t>(cols[static_cast<size_t>(i)]) * 4, 4);
            continue;
        }
        // General path for the remaining formats and for a key colour: the whole source row is
        // unpacked, because cols holds positions counted from column 0.
        if (sy != loadedRow) {
            srcRow.resize(static_cast<size_t>(Source.Width()));
            Source.GetRow(static_cast<int32_t>(sy), 0, Source.Width(), srcRow.data());
            loadedRow = sy;
        }
        for (int32_t i = first; i < last; ++i) {
            // The key is compared with the unpacked source colour, before SetRow converts it to
            // the destination's format.
            uint32_t rgb = srcRow[static_cast<size_t>(cols[static_cast<size_t>(i)])];
            if (Key && rgb == Key->Pixel) rgb = Key->Replacement;
            dstRow[static_cast<size_t>(i - first)] = rgb;
        }
        Dest.SetRow(y, c.Left + first, last - first, dstRow.data());
    }
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// The area that may be drawn, in target pixels: FClip is not moved by the origin. Without a target
// it is empty, so the pixel methods below return before they touch Target().
TRect TCanvas::EffectiveClip() {
    TBitmapImage* target = Target();
    if (!target) return {};
    const TRect bounds{0, 0, target->Width(), target->Height()};
    return FHasClip ? bounds.Intersect(FClip) : bounds;
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

// The origin is added in 64 bits, so extreme coordinates cannot wrap round into the image. A point
// outside the clip gives -1.
TColor TCanvas::Pixels(int32_t X, int32_t Y) {
    const TRect clip = EffectiveClip();
    const int64_t x = int64_t{X} + FOrigin.X, y = int64_t{Y} + FOrigin.Y;
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return -1;
    return PixelToColor(Target()->GetRGB(static_cast<int32_t>(x), static_cast<int32_t>(y)));
}

// Raises the change event only when a pixel was really written, unlike the shape methods, which
// also report fully clipped drawing.
void TCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) {
    const TRect clip = EffectiveClip();
    const int64_t x = int64_t{X} + FOrigin.X, y = int64_t{Y} + FOrigin.Y;
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
    Target()->SetRGB(static_cast<int32_t>(x), static_cast<int32_t>(y), ColorToPixel(Color));
    Changed();
}

// Takes target pixels, with no origin added, and x1 is excluded. It does not call Changed, so
// reporting is left to the caller.
void TCanvas::HorizontalSpan(int32_t y, int32_t x0, int32_t x1, uint32_t rgb) {
    const TRect clip = EffectiveClip();
    if (y < clip.Top || y >= clip.Bottom) return;
    x0 = std::max(x0, clip.Left);
    x1 = std::min(x1, clip.Right);
    if (x0 < x1) Target()->FillSpan(y, x0, x1, rgb);
}

namespace {

// A rectangle in canvas coordinates moved to target pixels; coordinates beyond
// the image are clamped (they draw nothing there anyway).
TRect ToTarget(const TRect& r, TPoint origin) {
    // Clamping edge by edge keeps their order, so a rectangle wholly beyond the limit collapses to
    // an empty one.
    return {ClampCoord(int64_t{r.Left} + origin.X), ClampCoord(int64_t{r.Top} + origin.Y),
            ClampCoord(int64_t{r.Right} + origin.X), ClampCoord(int64_t{r.Bottom} + origin.Y)};
}

// Right and bottom edges are excluded, and the clip must already lie within the image.
void FillArea(TBitmapImage& target, const TRect& area, const TRect& clip, uint32_t rgb) {
    const TRect r = area.Intersect(clip);
    for (int32_t y = r.Top; y < r.Bottom; ++y) target.FillSpan(y, r.Left, r.Right, rgb);
}

// Draws a polyline in target pixels with the pen: each segment leaves out its
// end point, the dash pattern runs on across segments, and the gaps of a dashed
// line take the brush colour when the brush is solid.
void StrokePolyline(TBitmapImage& target, const TRect& clip, const TPen& pen, const TBrush& brush,
                    const TPoint* points, size_t count, bool close) {
    // A clear pen leaves the gaps unpainted too, even with a solid brush.
    if (pen.Style() == psClear || count == 0) return;
    const uint32_t ink = ColorToPixel(pen.Color());
    const bool fillGaps = brush.Style() == bsSolid;
    const uint32_t gap = ColorToPixel(brush.Color());
    const int w = pen.Width();
    auto plot = [&](int32_t x, int32_t y, bool on) {
        if (!on && !fillGaps) return;
        const uint32_t rgb = on ? ink : gap;
        // Widths of 0 and 1 both draw single pixels, each tested against the clip because SetRGB
        // is given no clip.
        if (w <= 1) {
            if (clip.Contains(x, y)) target.SetRGB(x, y, rgb);
            return;
        }
        // A wide pen stamps a w x w square at each pixel. Width 3 covers x - 1 to x + 1; an even
        // width has its extra pixel to the right and below, so width 2 covers x and x + 1.
        const int32_t lo = (w - 1) / 2;
        FillArea(target, {x - lo, y - lo, x - lo + w, y - lo + w}, clip, rgb);
    };
    // One walker serves all segments; a new one for each would restart the dashes at every corner.
    TLineWalker walker(PatternOf(pen.Style()));
    for (size_t i = 0; i + 1 < count; ++i)
        walker.Walk(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, plot);
    // The closing side supplies the last vertex, which the open segments leave out.
    if (close && count > 1) walker.Walk(points[count - 1].X, points[count - 1].Y, points[0].X, points[0].Y, plot);
}

}  // namespace

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    TBitmapImage* target = Target();
    if (!target) return;
    // The corners may come in any order. The right and bottom edges are excluded: (0, 0, 10, 10)
    // covers pixels 0 to 9.
    TRect r = ToTarget({std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)}, FOrigin);
    if (r.IsEmpty()) return;
    const TRect clip = EffectiveClip();
    const uint32_t fill = ColorToPixel(FBrush.Color());
    if (FPen.Style() == psClear) {
        // Without a pen the device fills one pixel less to the right and bottom.
        if (FBrush.Style() == bsSolid) FillArea(*target, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, clip, fill);
    } else if (FPen.Width() > 1) {
        // Wide pens stay inside the rectangle.
        const int32_t w = FPen.Width();
        const uint32_t ink = ColorToPixel(FPen.Color());
        // A 10 x 10 rectangle with width 3 keeps an inner area from 3 up to 7. When the sides are
        // under twice the pen width nothing is left inside, and the four bands, limited by min and
        // max, cover the whole rectangle. The bands are solid whatever the dash style.
        const TRect inner{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
        if (FBrush.Style() == bsSolid) FillArea(*target, inner, clip, fill);
        FillArea(*target, {r.Left, r.Top, r.Right, std::min(r.Top + w, r.Bottom)}, clip, ink);
        FillArea(*target, {r.Left, std::max(r.Bottom - w, r.Top), r.Right, r.Bottom}, clip, ink);
        FillArea(*target, {r.Left, r.Top, std::min(r.Left + w, r.Right), r.Bottom}, clip, ink);
        FillArea(*target, {std::max(r.Right - w, r.Left), r.Top, r.Right, r.Bottom}, clip, ink);
    } else {
        if (FBrush.Style() == bsSolid)
            FillArea(*target, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, clip, fill);
        // Corners name pixels, not edges, hence the - 1. Their order fixes where the dashes start:
        // top left, then clockwise.
        const TPoint corners[4] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
        StrokePolyline(*target, clip, FPen, FBrush, corners, 4, true);
        // A 1 x 1 rectangle has only zero-length sides, yet the device draws its pixel.
        if (r.Width() == 1 && r.Height() == 1 && clip.Contains(r.Left, r.Top))
            target->SetRGB(r.Left, r.Top, ColorToPixel(FPen.Color()));
    }
    Changed();
}

void TCanvas::FillRect(const TRect& R) {
    TBitmapImage* target = Target();
    if (!target) return;
    // A clear brush paints nothing, yet Changed is still called.
    if (FBrush.Style() == bsSolid) FillArea(*target, ToTarget(R, FOrigin), EffectiveClip(), ColorToPixel(FBrush.Color()));
    Changed();
}

void TCanvas::FrameRect(const TRect& R) {
    TBitmapImage* target = Target();
    if (!target) return;
    const TRect r = ToTarget(R, FOrigin);
    // The frame is one pixel wide and takes the brush's colour; the pen plays no part.
    if (!r.IsEmpty() && FBrush.Style() == bsSolid) {
        const TRect clip = EffectiveClip();
        const uint32_t rgb = ColorToPixel(FBrush.Color());
        FillArea(*target, {r.Left, r.Top, r.Right, r.Top + 1}, clip, rgb);
        FillArea(*target, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, clip, rgb);
        FillArea(*target, {r.Left, r.Top, r.Left + 1, r.Bottom}, clip, rgb);
        FillArea(*target, {r.Right - 1, r.Top, r.Right, r.Bottom}, clip, rgb);
    }
    Changed();
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
    TBitmapImage* target = Target();
    const TPoint from = FPenPos;
    // The pen moves even without a target, and its position is kept in canvas coordinates before
    // the origin and clamping. The start point must be saved first.
    FPenPos = {X, Y};
    if (!target) return;
    const TPoint pts[2] = {{ClampCoord(int64_t{from.X} + FOrigin.X), ClampCoord(int64_t{from.Y} + FOrigin.Y)},
                           {ClampCoord(int64_t{X} + FOrigin.X), ClampCoord(int64_t{Y} + FOrigin.Y)}};
    // The end pixel is left out, so a following LineTo starts on it without painting it twice.
    // Each call has its own walker, so dashes begin anew.
    StrokePolyline(*target, EffectiveClip(), FPen, FBrush, pts, 2, false);
    Changed();
}

void TCanvas::Polygon(const TPoint* First, size_t Count) {
    const std::span<const TPoint> Points(First, Count);
    TBitmapImage* target = Target();
    if (!target || Points.empty()) return;
    std::vector<TPoint> pts(Points.size());
    for (size_t i = 0; i < Points.size(); ++i)
        pts[i] = {ClampCoord(int64_t{Points[i].X} + FOrigin.X), ClampCoord(int64_t{Points[i].Y} + FOrigin.Y)};
    const TRect clip = EffectiveClip();

    // Fewer than three points enclose no area and only get an outline.
    if (FBrush.Style() == bsSolid && pts.size() >= 3) {
        // Alternate rule with the device's pixel model: pixel (x, y) is the lattice
        // point (x, y), so the fill meets the outline drawn through the vertices
        // without gaps. An edge counts for rows in [top, bottom); a span [a, b)
        // takes the pixels with a <= x < b (top-left rule).
        int32_t top = pts[0].Y, bottom = pts[0].Y;
        for (const TPoint& p : pts) {
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        // Limits the scan to visible rows, so a polygon reaching far outside costs no extra
        // passes.
        top = std::max(top, clip.Top);
        bottom = std::min(bottom, clip.Bottom);
        const uint32_t rgb = ColorToPixel(FBrush.Color());
        std::vector<int64_t> starts;
        for (int32_t y = top; y < bottom; ++y) {
            starts.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                TPoint a = pts[i], b = pts[(i + 1) % pts.size()];
                // Level edges have no crossing to compute, and skipping them keeps ey above zero
                // in the division.
                if (a.Y == b.Y) continue;
                if (a.Y > b.Y) std::swap(a, b);
                // Leaving out the bottom row makes a vertex between two edges count once where the
                // outline passes through and twice or not at all at a peak. The number of
                // crossings in a row thus stays even.
                if (y < a.Y || y >= b.Y) continue;
                const int64_t ey = int64_t{b.Y} - a.Y, ex = int64_t{b.X} - a.X;
                // First pixel at or right of the crossing.
                starts.push_back(CeilDiv(int64_t{a.X} * ey + (int64_t{y} - a.Y) * ex, ey));
            }
            // Crossings arrive in vertex order and must be sorted before pairing. Sorted starts of
            // 2, 5, 8, 11 fill 2 to 4 and 8 to 10 and leave 5 to 7 as a hole.
            std::sort(starts.begin(), starts.end());
            for (size_t i = 0; i + 1 < starts.size(); i += 2) {
                // Clipping happens after pairing; dropping crossings outside the clip earlier
                // would swap inside and outside.
                const int64_t x0 = std::max<int64_t>(starts[i], clip.Left);
                const int64_t x1 = std::min<int64_t>(starts[i + 1], clip.Right);
                if (x0 < x1) target->FillSpan(y, static_cast<int32_t>(x0), static_cast<int32_t>(x1), rgb);
            }
        }
    }
    // Drawn after the fill, so the pen covers the boundary pixels they share.
    StrokePolyline(*target, clip, FPen, FBrush, pts.data(), pts.size(), true);
    // A one-point polygon has no sides, yet its vertex is covered like any other.
    if (FPen.Style() != psClear && pts.size() == 1 && clip.Contains(pts[0].X, pts[0].Y))
        target->SetRGB(pts[0].X, pts[0].Y, ColorToPixel(FPen.Color()));
    Changed();
}

void TCanvas::Draw(int32_t X, int32_t Y, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    // The graphic draws itself through this canvas at its own size, in canvas coordinates, so the
    // origin is not added here.
    Graphic->Draw(*this, {X, Y, X + Graphic->Width(), Y + Graphic->Height()});
    Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    Graphic->Draw(*this, R);
    Changed();
}

// Stretches the source while replacing each pixel equal to Color by the brush colour, even when
// the brush is clear. SourceRect is in the source image's own pixels.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Source, const TRect& SourceRect, TColor Color) {
    TBitmapImage* target = Target();
    if (!target || !Source || !Source->Image()) return;
    const TBitmapImage* source = Source->Image();
    std::unique_ptr<TBitmapImage> snapshot;
    // Drawing an image onto itself needs a copy, or later rows would read pixels already
    // overwritten.
    if (source == target) {
        snapshot = source->Clone();
        source = snapshot.get();
    }
    const TStretchKey key{ColorToPixel(Color), ColorToPixel(FBrush.Color())};
    StretchImage(*target, ToTarget(Dest, FOrigin), EffectiveClip(), *source, SourceRect, &key);
    Changed();
}

// Each rectangle is moved by its own canvas's origin. The source canvas's clip is not consulted.
// With no key passed, a source with alpha is blended.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
    TBitmapImage* target = Target();
    TBitmapImage* sourceImage = Source ? Source->Target() : nullptr;
    if (!target || !sourceImage) return;
    const TBitmapImage* source = sourceImage;
    std::unique_ptr<TBitmapImage> snapshot;
    // Compares images, not canvases, so two canvases sharing one image are covered as well.
    if (source == target) {
        snapshot = source->Clone();
        source = snapshot.get();
    }
    StretchImage(*target, ToTarget(Dest, FOrigin), EffectiveClip(), *source, ToTarget(SourceRect, Source->Origin()));
    Changed();
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
    TBitmapImage* target = Target();
    // Measured before the target check, because the pen moves to the end of the text even when
    // nothing can be drawn.
    const int32_t w = TextWidth(Text);
    FPenPos = {X + w, Y};
    if (!target) return;
    const int32_t x = ClampCoord(int64_t{X} + FOrigin.X), y = ClampCoord(int64_t{Y} + FOrigin.Y);
    const TRect clip = EffectiveClip();
    // A solid brush paints the text cell first (the device's opaque background mode).
    if (FBrush.Style() == bsSolid)
        FillArea(*target, {x, y, x + w, y + TextHeight(Text)}, clip, ColorToPixel(FBrush.Color()));
    // The renderer receives the clip and has to keep to it; the canvas does not cut its output
    // afterwards.
    gTextRenderer->TextOut(*target, clip, x, y, FFont, Text);
    Changed();
}

// Measuring uses only the font and the current renderer, so it works without a target; replacing
// the renderer can change the result.
int32_t TCanvas::TextWidth(const std::string& Text) { return gTextRenderer->TextWidth(FFont, Text); }

int32_t TCanvas::TextHeight(const std::string& Text) { return gTextRenderer->TextHeight(FFont, Text); }

// The context is created on first use and then reused. The canvas owns it, so callers must not
// delete the handle or keep it after the canvas is gone.
HDC TCanvas::Handle() {
    if (!FDC) FDC = std::make_unique<TDeviceContext>();
    FDC->Canvas = this;
    return FDC.get();
}

}  // namespace quenlix
