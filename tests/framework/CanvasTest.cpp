// The raster canvas against the device rules, pixel by pixel on small bitmaps.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "framework/PixelArt.h"
#include "quenlix/framework/gdi/DeviceContext.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Canvas.h"

using namespace quenlix;

using Picture = std::vector<std::string>;

namespace {

// A white bitmap of the given size with the canvas's default pen and brush.
class CanvasTest : public ::testing::Test {
protected:
    // Has to run before a test uses canvas, which is null until then. The canvas belongs to the
    // bitmap, so the fixture keeps a plain pointer and never frees it.
    void Make(int32_t w, int32_t h) {
        bitmap.SetSize(w, h);
        canvas = bitmap.Canvas();
    }
    // One character stands for one pixel: '.' is white, '#' black, the capitals are colours and
    // 's' is the button face colour.
    Picture Pixels() { return Art(*bitmap.Image()); }

    TBitmap bitmap;
    TCanvas* canvas = nullptr;
};

TEST_F(CanvasTest, RectangleLeavesOutRightAndBottomAndFillsInsideThePen) {
    Make(8, 6);
    canvas->Brush()->SetColor(clRed);
    // The corners (1, 1) and (6, 5) cover columns 1 to 5 and rows 1 to 4. The black pen takes the
    // outermost pixels of that area, which leaves 3 by 2 for the brush.
    canvas->Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Pixels(), (Picture{
                            "........",
                            ".#####..",
                            ".#RRR#..",
                            ".#RRR#..",
                            ".#####..",
                            "........",
                        }));
}

TEST_F(CanvasTest, RectangleWithClearPenFillsOnePixelLessRightAndBottom) {
    Make(8, 6);
    canvas->Brush()->SetColor(clRed);
    canvas->Pen()->SetStyle(psClear);
    // Once ordered, the corners are those of the test above, yet the fill ends at column 4 and row
    // 3: the column and row the pen would have drawn at right and bottom stay unpainted.
    canvas->Rectangle(6, 5, 1, 1);  // corners in either order
    EXPECT_EQ(Pixels(), (Picture{
                            "........",
                            ".RRRR...",
                            ".RRRR...",
                            ".RRRR...",
                            "........",
                            "........",
                        }));
}

TEST_F(CanvasTest, RectangleWithClearBrushDrawsOnlyTheOutline) {
    Make(6, 5);
    canvas->Brush()->SetColor(clRed);
    // The style is set after the colour because setting a colour makes a clear brush solid again,
    // which the dash test below relies on.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, 4, 4);
    EXPECT_EQ(Pixels(), (Picture{
                            "####..",
                            "#..#..",
                            "#..#..",
                            "####..",
                            "......",
                        }));
}

TEST_F(CanvasTest, FillRectAndFrameRectUseTheBrushAndLeaveOutRightAndBottom) {
    Make(8, 6);
    canvas->Brush()->SetColor(clLime);
    canvas->FillRect(Rect(4, 0, 8, 2));
    canvas->Brush()->SetColor(clBlack);
    // Drawn second, so the frame's top right pixel at (4, 1) replaces the green painted there
    // before. The frame spans columns 0 to 4 and rows 1 to 5.
    canvas->FrameRect(Rect(0, 1, 5, 6));
    EXPECT_EQ(Pixels(), (Picture{
                            "....GGGG",
                            "#####GGG",
                            "#...#...",
                            "#...#...",
                            "#...#...",
                            "#####...",
                        }));
}

TEST_F(CanvasTest, FrameRectAroundTheWholeBitmapCoversTheOuterPixels) {
    Make(4, 3);
    canvas->Brush()->SetColor(clBlack);
    canvas->FrameRect(Rect(0, 0, 4, 3));
    EXPECT_EQ(Pixels(), (Picture{"####", "#..#", "####"}));
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndMovesThePen) {
    struct Case {
        const char* name;
        TPoint from, to;
        Picture expected;
    };
    const std::vector<Case> cases = {
        {"right", {1, 1}, {5, 1}, {"......", ".####.", "......", "......"}},
        {"left", {5, 1}, {1, 1}, {"......", "..####", "......", "......"}},
        {"down", {0, 0}, {0, 3}, {"#.....", "#.....", "#.....", "......"}},
        {"up", {2, 3}, {2, 0}, {"......", "..#...", "..#...", "..#..."}},
        {"diagonal", {0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
        {"shallow", {0, 0}, {5, 2}, {"##....", "..##..", "....#.", "......"}},
        {"point", {2, 2}, {2, 2}, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the bitmap so that Make starts each case on white, without the previous line,
        // and fetches the canvas anew.
        bitmap.Assign(nullptr);
        Make(6, 4);
        canvas->MoveTo(c.from.X, c.from.Y);
        // For the shallow line, y follows 2x/5 rounded to the nearest row: x = 0 to 4 gives 0,
        // 0.4, 0.8, 1.2 and 1.6, so rows 0, 0, 1, 1 and 2. Drawing leftwards from 5 to 1 paints 5,
        // 4, 3 and 2.
        canvas->LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(Pixels(), c.expected);
        // The pen moves to the end point although that pixel is not painted, so a following LineTo
        // starts by painting it.
        EXPECT_EQ(canvas->PenPos(), c.to);
    }
}

TEST_F(CanvasTest, DashedAndDottedPensFollowTheDevicePatterns) {
    Make(30, 1);
    canvas->Brush()->SetStyle(bsClear);  // transparent gaps
    canvas->Pen()->SetStyle(psDash);
    canvas->MoveTo(0, 0);
    canvas->LineTo(30, 0);
    // A dash is 18 pixels on and 6 off, so a line of 30 shows one full period and the first 6
    // pixels of the next.
    EXPECT_EQ(Pixels()[0], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));

    canvas->Brush()->SetColor(clRed);  // a solid brush paints the gaps
    canvas->Pen()->SetStyle(psDot);
    canvas->MoveTo(0, 0);
    canvas->LineTo(12, 0);
    // Dots are 3 on and 3 off. The gaps are overwritten with red, so nothing of the dashes below
    // shows through.
    EXPECT_EQ(Pixels()[0].substr(0, 12), "###RRR###RRR");

    // Paints the row red first, so that any pixel drawn by the clear pen would show.
    canvas->FillRect(Rect(0, 0, 30, 1));
    canvas->Pen()->SetStyle(psClear);
    canvas->MoveTo(0, 0);
    canvas->LineTo(30, 0);
    EXPECT_EQ(Pixels()[0], std::string(30, 'R'));
}

TEST_F(CanvasTest, PolygonFillsWithTheBrushAndOutlinesEveryVertex) {
    Make(8, 8);
    canvas->Brush()->SetColor(clRed);
    const std::array<TPoint, 3> triangle = {{{1, 1}, {6, 1}, {1, 6}}};
    // The polygon closes itself from the last point to the first. Unlike LineTo it paints its
    // corners, so (6, 1) and (1, 6) are both black.
    canvas->Polygon(triangle.data(), triangle.size());
    EXPECT_EQ(Pixels(), (Picture{
                            "........",
                            ".######.",
                            ".#RRR#..",
                            ".#RR#...",
                            ".#R#....",
                            ".##.....",
                            ".#......",
                            "........",
                        }));
}

TEST_F(CanvasTest, PolygonFillWithClearPenMatchesRectangleCoverage) {
    Make(6, 5);
    canvas->Brush()->SetColor(clRed);
    canvas->Pen()->SetStyle(psClear);
    const std::array<TPoint, 4> square = {{{1, 1}, {4, 1}, {4, 4}, {1, 4}}};
    // Corners at 1 and 4 fill columns and rows 1 to 3. That is the area Rectangle(1, 1, 5, 5)
    // fills with a clear pen.
    canvas->Polygon(square.data(), square.size());
    EXPECT_EQ(Pixels(), (Picture{
                            "......",
                            ".RRR..",
                            ".RRR..",
                            ".RRR..",
                            "......",
                        }));
}

TEST_F(CanvasTest, PolygonUsesTheAlternateRule) {
    Make(11, 11);
    canvas->Brush()->SetColor(clRed);
    canvas->Pen()->SetStyle(psClear);
    // Outer square then inner square as one path: the inner one is a hole.
    const std::array<TPoint, 10> ring = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                          {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}}};
    // The path steps from (0, 0) to (3, 3), and the closing edge retraces that step, so the two
    // cancel out. Both squares turn the same way, so a winding rule would fill the middle; the
    // alternate rule leaves columns 3 to 6 open in row 5.
    canvas->Polygon(ring.data(), ring.size());
    const Picture p = Pixels();
    EXPECT_EQ(p[1], "RRRRRRRRRR.");
    EXPECT_EQ(p[5], "RRR....RRR.");
    EXPECT_EQ(p[8], "RRRRRRRRRR.");
}

TEST_F(CanvasTest, FlatPolygonDrawsItsOutlineOnly) {
    Make(6, 3);
    canvas->Brush()->SetColor(clRed);
    const std::array<TPoint, 3> flat = {{{0, 1}, {3, 1}, {5, 1}}};
    // All three points lie on row 1, so there is no area for the brush, and the outline runs
    // through the last vertex at x = 5.
    canvas->Polygon(flat.data(), flat.size());
    EXPECT_EQ(Pixels(), (Picture{"......", "######", "......"}));
}

TEST_F(CanvasTest, StretchDrawDropsAndRepeatsColumnsAndRows) {
    TBitmap source;
    source.SetSize(3, 2);
    PaintArt(*source.MutableImage(), {"RGB", "#.Y"});
    struct Case {
        TRect dest;
        Picture expected;
    };
    // A target pixel takes the source pixel under its centre. With 3 columns stretched to 7, the
    // centre of column 2 lies at 2.5 * 3 / 7 = 1.07 and takes source column 1. With 3 shrunk to 2,
    // the centres fall at 0.75 and 2.25, so the middle column is dropped.
    const std::vector<Case> cases = {
        {Rect(0, 0, 6, 2), {"RRGGBB", "##..YY"}},
        {Rect(0, 0, 7, 1), {"##...YY"}},  // one row: the lower source row's centre
        {Rect(0, 0, 2, 4), {"RB", "RB", "#Y", "#Y"}},
        {Rect(0, 0, 1, 1), {"."}},
        {Rect(3, 0, 0, 2), {"BGR", "Y.#"}},  // negative width mirrors
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        TBitmap target;
        // In the mirrored case Right is less than Left, so the larger of the two gives the
        // target's width.
        target.SetSize(c.dest.Right > c.dest.Left ? c.dest.Right : c.dest.Left, c.dest.Bottom);
        target.Canvas()->StretchDraw(c.dest, &source);
        EXPECT_EQ(Art(*target.Image()), c.expected);
    }
}

TEST_F(CanvasTest, StretchDrawClipsADestinationPartlyOutsideTheTarget) {
    TBitmap source;
    source.SetSize(4, 2);
    PaintArt(*source.MutableImage(), {"RGBY", "#..#"});
    Make(3, 3);
    // The destination is 8 by 4 for a 4 by 2 source. Target column 0 is 2 pixels into it and shows
    // source column 1, as does column 1, while column 2 shows source column 2. Rows 1 and 2 both
    // come from the source's top row.
    canvas->StretchDraw(Rect(-2, 1, 6, 5), &source);  // 2x scale, left half and bottom cut
    EXPECT_EQ(Pixels(), (Picture{"...", "GGB", "GGB"}));
}

TEST_F(CanvasTest, DrawOfAnIndexedBitmapConvertsItsColours) {
    TBitmap source;
    source.SetPixelFormat(pf1bit);
    source.SetSize(2, 1);
    source.Canvas()->SetPixels(0, 0, clBlack);
    Make(3, 1);
    canvas->Draw(1, 0, &source);
    EXPECT_EQ(Pixels(), (Picture{".#."}));
}

TEST_F(CanvasTest, BrushCopyPaintsTheKeyColourWithTheBrush) {
    TBitmap source;
    source.SetSize(2, 2);
    PaintArt(*source.MutableImage(), {"RG", "GY"});
    Make(4, 2);
    canvas->Brush()->SetColor(clBtnFace);
    // Each source pixel becomes two columns wide. The lime ones match the key and take the brush
    // colour, and the others are copied unchanged.
    canvas->BrushCopy(Rect(0, 0, 4, 2), &source, Rect(0, 0, 2, 2), clLime);
    EXPECT_EQ(Pixels(), (Picture{"RRss", "ssYY"}));
}

TEST_F(CanvasTest, OriginMovesAndClipLimitsEveryDrawing) {
    Make(8, 5);
    canvas->SetOrigin({2, 1});
    // The clip is given in bitmap coordinates and is not shifted by the origin: columns 2 to 5 and
    // rows 1 to 3 are what remains paintable.
    canvas->SetClipRect(Rect(2, 1, 6, 4));
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Rect(-5, -5, 20, 20));
    canvas->MoveTo(-1, 1);
    // The origin turns y = 1 into bitmap row 2. The line runs far past both sides, and the clip
    // cuts it to four pixels.
    canvas->LineTo(10, 1);
    EXPECT_EQ(Pixels(), (Picture{
                            "........",
                            "..RRRR..",
                            "..####..",
                            "..RRRR..",
                            "........",
                        }));
    EXPECT_EQ(canvas->Pixels(0, 0), clRed);  // (2, 1) in the bitmap
    EXPECT_EQ(canvas->Pixels(-1, 0), -1);    // outside the clip
    canvas->ResetClip();
    // The origin stays in force after the clip is gone: (-1, 0) now reads (1, 1) in the bitmap,
    // which nothing has painted.
    EXPECT_EQ(canvas->Pixels(-1, 0), clWhite);
}

TEST_F(CanvasTest, PixelsResolveSystemColoursAndIgnoreOutsidePoints) {
    Make(2, 1);
    canvas->SetPixels(0, 0, clBtnFace);
    // Writing outside the bitmap is ignored without an error, while reading there gives -1.
    canvas->SetPixels(5, 0, clBlack);
    EXPECT_EQ(canvas->Pixels(0, 0), RGB(192, 192, 192));
    EXPECT_EQ(canvas->Pixels(1, 0), clWhite);
    EXPECT_EQ(canvas->Pixels(2, 0), -1);
}

TEST_F(CanvasTest, CopyRectWithinOneCanvasReadsTheOldPixels) {
    Make(4, 1);
    PaintArt(*bitmap.MutableImage(), {"RG.."});
    // The two areas overlap. Copying in place from left to right would spread the red over all
    // four pixels, so the source must be read before anything is written.
    canvas->CopyRect(Rect(1, 0, 4, 1), canvas, Rect(0, 0, 3, 1));
    EXPECT_EQ(Pixels(), (Picture{"RRG."}));
}

TEST_F(CanvasTest, DrawingRunsOnChangeOfCanvasAndBitmap) {
    Make(4, 4);
    int bitmapChanges = 0;
    // Set after Make, so that sizing the bitmap is not counted. Each drawing call must report
    // once, however many pixels or edges it paints.
    bitmap.OnChange = [&](TObject*) { ++bitmapChanges; };
    canvas->Rectangle(0, 0, 2, 2);
    canvas->FrameRect(Rect(0, 0, 2, 2));
    canvas->SetPixels(3, 3, clRed);
    EXPECT_EQ(bitmapChanges, 3);
}

TEST_F(CanvasTest, HeadlessTextMeasuresAFixedCellAndPaintsTheBackground) {
    Make(14, 14);
    EXPECT_EQ(canvas->TextWidth("ab"), 12);
    EXPECT_EQ(canvas->TextWidth("\xC3\xA9"), 6);  // one character in UTF-8
    EXPECT_EQ(canvas->TextHeight("x"), 13);
    canvas->Brush()->SetColor(clRed);
    // Two cells of 6 by 13 pixels starting at x = 1 cover columns 1 to 12 and rows 0 to 12. So
    // (12, 12) is the last pixel with the brush background, and the pen stops at x = 13.
    canvas->TextOut(1, 0, "ab");
    EXPECT_EQ(canvas->PenPos(), Point(13, 0));
    EXPECT_EQ(canvas->Pixels(12, 12), clRed);
    EXPECT_EQ(canvas->Pixels(13, 0), clWhite);
}

TEST_F(CanvasTest, HandleIsADeviceContextOfThisCanvas) {
    Make(1, 1);
    HDC dc = canvas->Handle();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->Canvas, canvas);
    // Asking again must return the same context rather than create another.
    EXPECT_EQ(canvas->Handle(), dc);
}

TEST(ImageCanvasTest, DrawsOnAnImageItDoesNotOwn) {
    TBitmapImage image(3, 2, pf24bit);
    image.Fill(0xFFFFFF);
    // The canvas only refers to the image, so the image is declared first and outlives it.
    TImageCanvas canvas(&image);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(1, 0, 3, 1));
    EXPECT_EQ(Art(image), (Picture{".BB", "..."}));
    // Detaches the canvas from the image. Drawing then does nothing, and reading a pixel gives -1,
    // as for a point outside a bitmap.
    canvas.SetImage(nullptr);
    canvas.FillRect(Rect(0, 0, 3, 2));  // nothing to draw on: no effect, no failure
    EXPECT_EQ(canvas.Pixels(0, 0), -1);
}

}  // namespace

namespace {

TEST(ColorTest, SystemColoursResolveThroughTheActiveTable) {
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
    EXPECT_EQ(ColorToRGB(clWindowText), 0u);
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFFu);  // plain colours lose their high byte
    // A colour keeps red in its low byte and a pixel keeps it in the high one, so the conversion
    // swaps red and blue: 0x0000FF becomes 0xFF0000, and PixelToColor turns it back.
    EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
    EXPECT_EQ(PixelToColor(0xFF0000u), clRed);

    TSystemColorTable table = ClassicSystemColors();
    // Entry 15 is the one clBtnFace resolves through. The change is made to a local copy and takes
    // effect only with SetSystemColors.
    table[15] = 0x123456;
    SetSystemColors(table);
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas()->SetPixels(0, 0, clBtnFace);
    // The active table outlasts this test, and others expect clBtnFace to be the classic grey, so
    // it has to be put back.
    ResetSystemColors();
    // The system colour was resolved when the pixel was painted, so the pixel keeps 0x123456 after
    // the reset.
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), 0x123456);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
}

TEST(FontTest, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
    TFont font;
    // A point is 1/72 inch, so the height is -Size * 96 / 72, rounded to the nearest pixel: size 8
    // gives 10.67, hence -11, and size 9 gives exactly -12. Going back, 11 pixels are 8.25 points,
    // which reads as size 8.
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Size(), 8);
    font.SetSize(10);
    EXPECT_EQ(font.Height(), -13);  // 13.33 rounds down
    font.SetSize(9);
    EXPECT_EQ(font.Height(), -12);
    TFont copy;
    copy.Assign(&font);
    EXPECT_EQ(copy.Height(), -12);
}

}  // namespace
