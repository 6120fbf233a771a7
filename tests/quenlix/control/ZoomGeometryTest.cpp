// The control's zoom and view centre: clamping, centring, ZoomAt, the border,
// size and picture changes, and where a zoomed picture is painted.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

// A picture whose pixel (x, y) is (x, y, 7) as red, green, blue, so a painted
// pixel tells which picture pixel it shows.
void SetCoordinatePicture(TQuenlix& Control, int32_t Width, int32_t Height) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(Width, Height);
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* row = bitmap.MutableImage()->ScanLine(y);
        for (int32_t x = 0; x < Width; ++x) {
            row[3 * x] = 7;
            row[3 * x + 1] = static_cast<uint8_t>(y);
            row[3 * x + 2] = static_cast<uint8_t>(x);
        }
    }
    Control.Picture()->SetGraphic(&bitmap);
}

struct Scene {
    TWinControl parent{nullptr};
    TQuenlix control{nullptr};
    int changes = 0;

    Scene(int32_t Width, int32_t Height) {
        parent.SetBounds(0, 0, 300, 300);
        parent.SetColor(clWhite);
        control.SetBounds(0, 0, Width, Height);
        control.SetParent(&parent);
        control.OnViewChange = [this](TObject*) { ++changes; };
    }
    uint32_t At(int32_t x, int32_t y) {
        parent.Repaint();
        return parent.Surface()->GetRGB(x, y) & 0xFFFFFF;
    }
};

void ExpectPoint(const TPointF& Got, double X, double Y, const std::string& What) {
    EXPECT_NEAR(Got.X, X, 1e-9) << What;
    EXPECT_NEAR(Got.Y, Y, 1e-9) << What;
}

}  // namespace

// Where ViewCenter ends up for a centre asked for, by the picture, the
// control, the zoom and the border.
TEST(QuenlixZoom, ViewCenterIsClampedAndASmallerPictureCentred) {
    struct Case {
        const char* name;
        int32_t pictureWidth, pictureHeight, controlWidth, controlHeight;
        bool border;
        double zoom;
        TPointF asked;
        TPointF expected;
        TRect shown;  // the painted picture's place: where its first pixel is, and the zoomed size
    };
    const std::vector<Case> cases = {
        {"inside", 400, 300, 100, 80, false, 1, {200, 150}, {200, 150}, {-150, -110, 250, 190}},
        {"top-left corner", 400, 300, 100, 80, false, 1, {0, 0}, {50, 40}, {0, 0, 400, 300}},
        {"bottom-right corner", 400, 300, 100, 80, false, 1, {1e9, 1e9}, {350, 260}, {-300, -220, 100, 80}},
        {"zoom 2 halves the margin", 400, 300, 100, 80, false, 2, {0, 0}, {25, 20}, {0, 0, 800, 600}},
        {"a third: clamped on fractions", 400, 300, 100, 80, false, 0.3, {0, 0}, {500.0 / 3, 400.0 / 3}, {0, 0, 120, 90}},
        {"a quarter: fits, centred", 400, 300, 100, 80, false, 0.25, {0, 0}, {200, 150}, {0, 2, 100, 77}},
        {"smaller both ways: centred", 40, 30, 100, 80, false, 2, {0, 0}, {20, 15}, {10, 10, 90, 70}},
        {"equal width: centred across", 50, 300, 100, 80, false, 2, {5, 5}, {25, 20}, {0, 0, 100, 600}},
        {"odd margin truncates", 41, 30, 100, 80, false, 1, {0, 0}, {20.5, 15}, {29, 25, 70, 55}},
        {"wider only", 400, 30, 100, 80, false, 1, {1000, 0}, {350, 15}, {-300, 25, 100, 55}},
        {"border: inner area", 400, 300, 102, 82, true, 1, {0, 0}, {50, 40}, {1, 1, 401, 301}},
        {"border: centred inside", 40, 30, 102, 82, true, 2, {0, 0}, {20, 15}, {11, 11, 91, 71}},
        {"fractional centre", 400, 300, 100, 80, false, 3, {100.25, 50.5}, {100.25, 50.5}, {-251, -112, 949, 788}},
    };
    for (const Case& c : cases) {
        Scene s(c.controlWidth, c.controlHeight);
        s.control.SetBorder(c.border);
        SetCoordinatePicture(s.control, c.pictureWidth, c.pictureHeight);
        s.control.SetZoom(c.zoom);
        s.control.SetViewCenter(c.asked);
        ExpectPoint(s.control.ViewCenter(), c.expected.X, c.expected.Y, c.name);
        // The painted place: the picture point at the control's origin and at
        // the last zoomed pixel, read back from the coordinate colours.
        const TPointF first = s.control.PicturePointAt({static_cast<double>(c.shown.Left),
                                                        static_cast<double>(c.shown.Top)});
        ExpectPoint(first, 0, 0, std::string(c.name) + ": first pixel");
        const TPointF end = s.control.PicturePointAt({static_cast<double>(c.shown.Right),
                                                      static_cast<double>(c.shown.Bottom)});
        ExpectPoint(end, c.pictureWidth, c.pictureHeight, std::string(c.name) + ": end");
        EXPECT_DOUBLE_EQ(s.control.ShownZoom(), c.zoom) << c.name;
    }
}

TEST(QuenlixZoom, ZoomIsClampedAndRefusesNegativeOrNotANumber) {
    Scene s(100, 80);
    SetCoordinatePicture(s.control, 40, 30);
    EXPECT_EQ(s.control.Zoom(), 0);
    s.control.SetZoom(1000);
    EXPECT_EQ(s.control.Zoom(), TQuenlix::MaxZoom);
    s.control.SetZoom(1e-9);
    EXPECT_EQ(s.control.Zoom(), TQuenlix::MinZoom);
    for (double bad : {-1.0, -1e-12, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(s.control.SetZoom(bad), ERangeError) << bad;
        EXPECT_THROW(s.control.ZoomAt(bad, {1, 1}), ERangeError) << bad;
        EXPECT_EQ(s.control.Zoom(), TQuenlix::MinZoom);
    }
    EXPECT_THROW(s.control.SetViewCenter({std::nan(""), 0}), ERangeError);
    s.control.SetZoom(0);
    EXPECT_EQ(s.control.Zoom(), 0);
    ExpectPoint(s.control.ViewCenter(), 20, 15, "zoom 0: the middle");
}

// The picture point under the control point stays there within a device
// pixel, from a zoom and from the fitted layout, unless the clamping moves it.
TEST(QuenlixZoom, ZoomAtKeepsThePointUnderTheControlPoint) {
    struct Case {
        const char* name;
        double from;  // 0: fitted by ScaleStyle
        TScaleStyle style;
        double to;
        TPointF at;
    };
    const std::vector<Case> cases = {
        {"in from 1", 1, ssNormal, 2, {37.5, 61.25}},
        {"out from 2", 2, ssNormal, 1.4142135, {80, 10}},
        {"far in", 1, ssNormal, 64, {13.3, 77.7}},
        {"from fitted", 0, ssScale, 1, {60.5, 40.5}},
        {"from normal", 0, ssNormal, 3, {99, 79}},
        {"odd step", 0.7, ssNormal, 5.3, {1, 1}},
        {"out to a large view of it", 4, ssNormal, 0.5, {50, 40}},
    };
    for (const Case& c : cases) {
        Scene s(101, 81);
        s.control.SetScaleStyle(c.style);
        SetCoordinatePicture(s.control, 517, 333);
        s.control.SetZoom(c.from);
        if (c.from > 0) s.control.SetViewCenter({260.3, 170.9});
        const TPointF before = s.control.PicturePointAt(c.at);
        s.control.ZoomAt(c.to, c.at);
        EXPECT_DOUBLE_EQ(s.control.Zoom(), c.to) << c.name;
        // Where that picture point is shown now, in control pixels.
        const TPointF after = s.control.PicturePointAt(c.at);
        EXPECT_LE(std::abs(after.X - before.X) * c.to, 1.0) << c.name;
        EXPECT_LE(std::abs(after.Y - before.Y) * c.to, 1.0) << c.name;
    }
    // At an edge the clamping wins: zooming out at a corner keeps the picture in the view.
    Scene s(100, 80);
    SetCoordinatePicture(s.control, 400, 300);
    s.control.SetZoom(4);
    s.control.SetViewCenter({0, 0});
    s.control.ZoomAt(1, {90, 70});
    ExpectPoint(s.control.ViewCenter(), 50, 40, "clamped");
}

TEST(QuenlixZoom, SizeAndPictureChangesClampAndTellOnViewChange) {
    Scene s(100, 80);
    SetCoordinatePicture(s.control, 400, 300);
    s.changes = 0;
    s.control.SetZoom(1);
    EXPECT_EQ(s.changes, 1);
    s.control.SetViewCenter({380, 280});
    EXPECT_EQ(s.changes, 2);
    ExpectPoint(s.control.ViewCenter(), 350, 260, "clamped");
    s.control.SetViewCenter({380, 280});  // the same after clamping: no change
    EXPECT_EQ(s.changes, 2);
    // Larger control: the margins grow, the centre moves in.
    s.control.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(s.changes, 3);
    ExpectPoint(s.control.ViewCenter(), 300, 250, "after the resize");
    // A border shrinks the inner area: the centre may go further out again; it stays.
    s.control.SetBorder(true);
    ExpectPoint(s.control.ViewCenter(), 300, 250, "with the border");
    // Changed pixels of the same size keep the centre.
    s.control.Invert();
    ExpectPoint(s.control.ViewCenter(), 300, 250, "after Invert");
    const int before = s.changes;
    // A picture of another size starts at its middle.
    SetCoordinatePicture(s.control, 600, 500);
    ExpectPoint(s.control.ViewCenter(), 300, 250, "new picture");
    SetCoordinatePicture(s.control, 640, 480);
    ExpectPoint(s.control.ViewCenter(), 320, 240, "another picture");
    EXPECT_EQ(s.changes, before + 1);
    // A zoom where it fits centres it, and back.
    s.control.SetZoom(0.1);
    ExpectPoint(s.control.ViewCenter(), 320, 240, "fits");
    EXPECT_EQ(s.control.PicturePointAt({68, 15}).X, 0);
}

// A centre set at Zoom 0 waits for the zoom; going back to 0 forgets it.
TEST(QuenlixZoom, ViewCenterSetAtZoomZeroAppliesAtTheNextZoom) {
    Scene s(100, 80);
    SetCoordinatePicture(s.control, 400, 300);
    s.control.SetViewCenter({100, 100});
    ExpectPoint(s.control.ViewCenter(), 200, 150, "zoom 0");
    s.control.SetZoom(1);
    ExpectPoint(s.control.ViewCenter(), 100, 100, "zoomed");
    s.control.SetZoom(0);
    s.control.SetZoom(2);
    ExpectPoint(s.control.ViewCenter(), 200, 150, "again from 0");
    // ShownZoom at 0 is the fitted scale.
    s.control.SetZoom(0);
    s.control.SetScaleStyle(ssScale);
    EXPECT_DOUBLE_EQ(s.control.ShownZoom(), 0.25);
}

// The painted pixels: each control pixel shows the picture pixel PicturePointAt names.
TEST(QuenlixZoom, PaintShowsThePicturePointUnderEachPixel) {
    for (double zoom : {1.0, 2.0, 3.0, 0.5}) {
        Scene s(60, 50);
        SetCoordinatePicture(s.control, 90, 70);
        s.control.SetZoom(zoom);
        s.control.SetViewCenter({30.5, 41});
        s.parent.Repaint();
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 60; ++x) {
                const TPointF p = s.control.PicturePointAt({x + 0.5, y + 0.5});
                const bool inside = p.X >= 0 && p.X < 90 && p.Y >= 0 && p.Y < 70;  // else the white parent
                const uint32_t expected =
                    inside ? (static_cast<uint32_t>(p.X) << 16) | (static_cast<uint32_t>(p.Y) << 8) | 7 : 0xFFFFFF;
                ASSERT_EQ(s.parent.Surface()->GetRGB(x, y) & 0xFFFFFF, expected) << zoom << " at " << x << ", " << y;
            }
    }
}

// A transparent picture far zoomed in scales only what is seen (the whole
// zoomed picture would be 64000 x 64000 pixels), keyed on its scaled corner.
TEST(QuenlixZoom, TransparentPaintAtAHighZoomScalesOnlyTheVisiblePart) {
    Scene s(100, 80);
    s.control.SetTransparent(true);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(1000, 1000);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect({0, 0, 1000, 1000});
    bitmap.Canvas()->SetPixels(500, 500, clLime);
    s.control.Picture()->SetGraphic(&bitmap);
    s.control.SetZoom(64);
    s.control.SetViewCenter({500, 500});
    // The corner is red: red is keyed to clBtnFace; the lime pixel shows.
    EXPECT_EQ(s.At(50, 40), 0x00FF00u);
    EXPECT_EQ(s.At(10, 10), 0xC0C0C0u);
    s.control.SetViewCenter({0, 999});
    EXPECT_EQ(s.At(10, 10), 0xC0C0C0u);
}

// A zoomed opaque picture larger than the control both ways covers it, so the
// control is opaque and the parent fills nothing under it; otherwise the
// style stays as at zoom 0.
TEST(QuenlixZoom, AZoomedOpaquePictureCoveringTheControlMakesItOpaque) {
    struct Case {
        const char* name;
        int32_t width, height;
        TPixelFormat format;
        bool alpha, transparent, border;
        double zoom;
        bool opaque;
    };
    const std::vector<Case> cases = {
        {"covers", 400, 300, pf24bit, false, false, false, 1, true},
        {"covers with the border", 400, 300, pf24bit, false, false, true, 1, true},
        {"32 bits without alpha", 400, 300, pf32bit, false, false, false, 0.5, true},
        {"narrower", 400, 300, pf24bit, false, false, false, 0.2, false},
        {"alpha", 400, 300, pf32bit, true, false, false, 1, false},
        {"transparent", 400, 300, pf24bit, false, true, false, 1, false},
        {"zoom 0", 400, 300, pf24bit, false, false, false, 0, false},
    };
    for (const Case& c : cases) {
        Scene s(100, 80);
        s.control.SetBorder(c.border);
        s.control.SetTransparent(c.transparent);
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(c.width, c.height);
        if (c.alpha) bitmap.SetAlphaFormat(afDefined);
        s.control.Picture()->SetGraphic(&bitmap);
        s.control.SetZoom(c.zoom);
        EXPECT_EQ((s.control.ControlStyle() & csOpaque) != 0, c.opaque) << c.name;
        s.control.SetZoom(0);
        EXPECT_FALSE(s.control.ControlStyle() & csOpaque) << c.name << ": back at zoom 0";
    }
}
