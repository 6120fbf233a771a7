// The control's drawing at a zoom: the seen part equals the same part cut
// from a drawing of the whole picture at that zoom (made here by the plain
// formulas), the pyramid's levels and memory, the finish, and the drawing
// meanwhile when a host makes the levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/control/PictureLayout.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/control/SmoothStretchReference.h"
#include "quenlix/control/SmoothedDrawing.h"
#include "quenlix/control/ZoomPyramid.h"
#include "quenlix/control/ZoomedDrawing.h"

using namespace quenlix;

namespace {

enum class TKind { Rgb24, Rgb32, Alpha32 };

// Pixels that differ everywhere; with alpha, fully transparent and opaque ones among them.
std::shared_ptr<TBitmapImage> Pattern(int32_t Width, int32_t Height, TKind Kind) {
    auto image = std::make_shared<TBitmapImage>(Width, Height, Kind == TKind::Rgb24 ? pf24bit : pf32bit);
    if (Kind == TKind::Alpha32) image->SetAlphaFormat(afDefined);
    const int bytes = Kind == TKind::Rgb24 ? 3 : 4;
    uint32_t seed = 12345;
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* row = image->ScanLine(y);
        for (int32_t x = 0; x < Width; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint8_t* p = row + x * bytes;
            p[0] = static_cast<uint8_t>(x * 7 + (seed >> 24) % 9);
            p[1] = static_cast<uint8_t>(y * 5 + (seed >> 16) % 13);
            p[2] = static_cast<uint8_t>((x ^ y) * 3 + (seed >> 8) % 7);
            if (bytes == 4) {
                const uint32_t a = (seed >> 20) % 5;
                p[3] = Kind == TKind::Alpha32 ? static_cast<uint8_t>(a == 0 ? 0 : a == 1 ? 255 : (seed >> 12) & 0xFF)
                                              : static_cast<uint8_t>(seed >> 4);
            }
        }
    }
    return image;
}

void SetPicture(TQuenlix& Control, std::shared_ptr<TBitmapImage> Image) {
    TBitmap bitmap;
    bitmap.SetImage(std::move(Image));
    Control.Picture()->SetGraphic(&bitmap);
}

// The whole picture drawn at Width x Height by the plain formulas: picked
// pixels (StretchImage's rule), or area-averaged from the pyramid level the
// drawing reads, each level area-averaged from the one before (from the
// picture itself when Fits: the zoomed picture fits in the control).
std::shared_ptr<TBitmapImage> WholeDrawing(const TBitmapImage& Picture, int32_t Width, int32_t Height, bool Smooth,
                                           bool Fits = false) {
    const bool smaller = Width < Picture.Width() || Height < Picture.Height();
    if (!Smooth || !smaller) {
        auto out = std::make_shared<TBitmapImage>(Width, Height, Picture.Format());
        out->SetAlphaFormat(Picture.AlphaFormat());
        const int bytes = Picture.BitsPerPixel() / 8;
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                const int64_t sx = (2 * int64_t{x} + 1) * Picture.Width() / (2 * int64_t{Width});
                const int64_t sy = (2 * int64_t{y} + 1) * Picture.Height() / (2 * int64_t{Height});
                std::memcpy(out->ScanLine(y) + x * bytes, Picture.ScanLine(static_cast<int32_t>(sy)) + sx * bytes,
                            static_cast<size_t>(bytes));
            }
        return out;
    }
    std::shared_ptr<TBitmapImage> level;
    const int32_t most = Fits ? 0 : TZoomPyramid::MaxLevel(Picture.Width(), Picture.Height(), Picture.BitsPerPixel());
    for (int32_t k = 1; k <= most; ++k) {
        const TPoint size = TZoomPyramid::LevelSize(Picture.Width(), Picture.Height(), k);
        if (size.X < Width || size.Y < Height) break;
        const TBitmapImage& finer = level ? *level : Picture;
        std::shared_ptr<TBitmapImage> made = SmoothStretchReference(finer, size.X, size.Y, {0, 0, size.X, size.Y});
        if (Picture.BitsPerPixel() == 24) {  // 24-bit levels: the colour bytes
            auto narrow = std::make_shared<TBitmapImage>(size.X, size.Y, pf24bit);
            for (int32_t y = 0; y < size.Y; ++y)
                for (int32_t x = 0; x < size.X; ++x) std::memcpy(narrow->ScanLine(y) + 3 * x, made->ScanLine(y) + 4 * x, 3);
            made = narrow;
        }
        level = made;
    }
    const TBitmapImage& from = level ? *level : Picture;
    if (from.Width() == Width && from.Height() == Height) return level;
    return SmoothStretchReference(from, Width, Height, {0, 0, Width, Height});
}

std::shared_ptr<TBitmapImage> Cut(const TBitmapImage& Image, const TRect& Part) {
    auto out = std::make_shared<TBitmapImage>(Part.Width(), Part.Height(), Image.Format());
    out->SetAlphaFormat(Image.AlphaFormat());
    const int bytes = Image.BitsPerPixel() / 8;
    for (int32_t y = 0; y < Part.Height(); ++y)
        std::memcpy(out->ScanLine(y), Image.ScanLine(Part.Top + y) + Part.Left * bytes,
                    static_cast<size_t>(Part.Width() * bytes));
    return out;
}

struct Scene {
    TWinControl parent{nullptr};
    TQuenlix control{nullptr};

    Scene(int32_t Width, int32_t Height) {
        parent.SetBounds(0, 0, Width + 20, Height + 20);
        parent.SetColor(clWhite);
        control.SetBounds(10, 10, Width, Height);
        control.SetParent(&parent);
    }
    TRect Place() { return PictureRect(LayoutOf(control), control.Picture()->Width(), control.Picture()->Height()); }

    // What the surface must hold: the parent's white, and where the control
    // shows the picture, Part of the drawing drawn as the paint draws it.
    void ExpectShows(const TBitmapImage& Whole, const std::string& What) {
        parent.Repaint();
        const TBitmapImage& got = *parent.Surface();
        std::unique_ptr<TBitmapImage> expected = got.Clone();
        for (int32_t y = 0; y < expected->Height(); ++y) expected->FillSpan(y, 0, expected->Width(), 0xFFFFFF);
        const TRect rect = Place();
        const TRect shown = rect.Intersect(control.ClientRect());
        ASSERT_FALSE(shown.IsEmpty()) << What;
        TBitmap part;
        part.SetImage(Cut(Whole, shown.Offset(-rect.Left, -rect.Top)));
        TImageCanvas canvas(expected.get());
        canvas.Draw(shown.Left + 10, shown.Top + 10, &part);
        for (int32_t y = 0; y < got.Height(); ++y)
            for (int32_t x = 0; x < got.Width(); ++x)
                ASSERT_EQ(got.GetRGB(x, y), expected->GetRGB(x, y)) << What << " at " << x << ", " << y;
    }
};

}  // namespace

// The seen part at many zooms, sizes and places, smoothed and not, is the
// same part of the whole picture's drawing at that zoom.
TEST(QuenlixZoomDrawing, SeenPartEqualsTheCutOfTheWholeDrawing) {
    struct Case {
        const char* name;
        int32_t pictureWidth, pictureHeight;
        TKind kind;
        int32_t viewWidth, viewHeight;
        double zoom;
        TPointF center;
    };
    const std::vector<Case> cases = {
        {"copy at 1", 301, 203, TKind::Rgb24, 64, 48, 1, {100.5, 77}},
        {"copy at 1, corner", 301, 203, TKind::Alpha32, 64, 48, 1, {1e6, 1e6}},
        {"blocks at 2", 301, 203, TKind::Rgb24, 33, 17, 2, {150, 100}},
        {"blocks at 3.7, edge", 97, 61, TKind::Alpha32, 40, 40, 3.7, {0, 0}},
        {"blocks at 64", 97, 61, TKind::Rgb32, 16, 8, 64, {48.3, 30.9}},
        {"level 1 copied at 0.5", 302, 204, TKind::Rgb24, 64, 48, 0.5, {150, 100}},
        {"level 1 odd at 0.5", 301, 203, TKind::Alpha32, 64, 48, 0.5, {300, 200}},
        {"level 1 area-averaged at 0.3", 517, 333, TKind::Rgb24, 64, 48, 0.3, {250, 160}},
        {"level 2 at 0.2, edge", 517, 333, TKind::Alpha32, 17, 33, 0.2, {0, 1e6}},
        {"level 2 at 0.25 on 32 bits", 517, 333, TKind::Rgb32, 16, 16, 0.25, {258, 166}},
        {"level 3 at 0.1", 999, 777, TKind::Rgb24, 65, 31, 0.1, {500, 300}},
        {"level 0 at 0.7", 301, 203, TKind::Rgb24, 33, 64, 0.7, {120, 101.5}},
        {"level 0 at 0.7 with alpha", 301, 203, TKind::Alpha32, 8, 8, 0.7, {1, 1}},
        {"fits at 0.1: the smoothed drawing", 301, 203, TKind::Alpha32, 64, 48, 0.1, {0, 0}},
        {"fits one way only", 301, 203, TKind::Rgb24, 200, 40, 0.4, {0, 50}},
    };
    for (const Case& c : cases)
        for (const bool smooth : {true, false}) {
            const std::string what = std::string(c.name) + (smooth ? ", smooth" : ", picked");
            Scene s(c.viewWidth, c.viewHeight);
            s.control.SetSmooth(smooth);
            const auto picture = Pattern(c.pictureWidth, c.pictureHeight, c.kind);
            SetPicture(s.control, picture);
            s.control.SetZoom(c.zoom);
            s.control.SetViewCenter(c.center);
            const TRect rect = s.Place();
            const bool fits = rect.Intersect(s.control.ClientRect()) == rect;
            s.ExpectShows(*WholeDrawing(*picture, rect.Width(), rect.Height(), smooth, fits), what);
        }
}

// At zoom 1 the control shows the picture's own bytes around ViewCenter.
TEST(QuenlixZoomDrawing, ZoomOneShowsThePicturePixelsAroundTheViewCenter) {
    for (const bool smooth : {false, true}) {
        TWinControl parent(nullptr);
        parent.SetBounds(0, 0, 64, 48);
        TQuenlix control(nullptr);
        control.SetBounds(0, 0, 64, 48);
        control.SetParent(&parent);
        control.SetSmooth(smooth);
        const auto picture = Pattern(200, 150, TKind::Rgb24);
        SetPicture(control, picture);
        control.SetZoom(1);
        control.SetViewCenter({77.5, 60});
        parent.Repaint();
        // llround(32 - 77.5) = -46, llround(24 - 60) = -36.
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                ASSERT_EQ(std::memcmp(parent.Surface()->ScanLine(y) + 4 * x, picture->ScanLine(y + 36) + 3 * (x + 46), 3), 0)
                    << x << ", " << y;
    }
}

// Levels are made for a zoom below 1 whose picture does not fit, within a
// third of the picture's bytes, and start afresh when the pixels change.
TEST(QuenlixZoomDrawing, PyramidIsMadeOnlyWhereNeededAndStaysWithinAThird) {
    Scene s(64, 48);
    s.control.SetSmooth(true);
    SetPicture(s.control, Pattern(600, 400, TKind::Rgb24));
    const size_t pictureBytes = s.control.Picture()->Bitmap()->Image()->SizeInBytes();
    for (double zoom : {1.0, 2.0, 0.99, 0.1}) {  // at and above 1, level 0, fits
        s.control.SetZoom(zoom);
        s.parent.Repaint();
        EXPECT_EQ(s.control.ZoomPyramidBytes(), 0u) << zoom;
    }
    s.control.SetZoom(1.0 / 64);  // fits: none either
    s.parent.Repaint();
    EXPECT_EQ(s.control.ZoomPyramidBytes(), 0u);
    s.control.SetZoom(0.05);  // 30 x 20: fits
    s.parent.Repaint();
    EXPECT_EQ(s.control.ZoomPyramidBytes(), 0u);
    s.control.SetBounds(10, 10, 20, 10);
    s.parent.Repaint();  // now it does not: levels 1 to 4
    const size_t made = s.control.ZoomPyramidBytes();
    EXPECT_GT(made, pictureBytes / 4);
    EXPECT_LE(made, pictureBytes / 3);
    s.control.Invert();
    s.parent.Repaint();
    EXPECT_EQ(s.control.ZoomPyramidBytes(), made) << "made again for the new pixels, the old let go";
    s.control.SetZoom(0);
    EXPECT_EQ(s.control.ZoomPyramidBytes(), 0u);

    // The budget, by the level sizes and bytes, for sizes odd and even.
    for (const auto& [w, h, bits] : std::vector<std::tuple<int32_t, int32_t, int>>{
             {6000, 4000, 24}, {6000, 4000, 32}, {3, 3, 32}, {5, 1, 24}, {1001, 999, 24}, {4097, 3, 32}, {1, 1, 24}}) {
        const int32_t most = TZoomPyramid::MaxLevel(w, h, bits);
        int64_t bytes = 0;
        for (int32_t k = 1; k <= most; ++k) {
            const TPoint size = TZoomPyramid::LevelSize(w, h, k);
            bytes += TBitmapImage::StrideFor(size.X, bits == 24 ? 24 : 32) * size.Y;
        }
        EXPECT_LE(bytes, TBitmapImage::StrideFor(w, bits) * h / 3) << w << " x " << h;
        if (w == 6000) {
            EXPECT_GE(most, 6) << "levels for every zoom down to MinZoom";
        }
    }
}

// A finish set for the picture runs on every zoomed drawing of it, and on
// no other picture's.
TEST(QuenlixZoomDrawing, FinishRunsOnTheZoomedDrawings) {
    const auto invert = [](TBitmapImage& Drawing) {
        for (int32_t y = 0; y < Drawing.Height(); ++y) {
            uint8_t* row = Drawing.ScanLine(y);
            const int bytes = Drawing.BitsPerPixel() / 8;
            for (int32_t x = 0; x < Drawing.Width(); ++x)
                for (int i = 0; i < 3; ++i) row[x * bytes + i] = static_cast<uint8_t>(255 - row[x * bytes + i]);
        }
    };
    for (double zoom : {2.0, 1.0, 0.7, 0.5, 0.3}) {
        Scene s(40, 30);
        s.control.SetSmooth(true);
        const auto picture = Pattern(301, 203, TKind::Rgb24);
        SetPicture(s.control, picture);
        s.control.SetZoom(zoom);
        s.control.SetViewCenter({140, 90});
        const TRect rect = s.Place();
        auto whole = WholeDrawing(*picture, rect.Width(), rect.Height(), true);
        s.control.SetZoomedFinish(invert, s.control.Picture()->Bitmap()->Image());
        auto finished = whole->Clone();
        invert(*finished);
        s.ExpectShows(*finished, "finished at " + std::to_string(zoom));
        s.control.SetZoomedFinish(invert, picture.get() + 1);  // another image: not run
        s.ExpectShows(*whole, "another image at " + std::to_string(zoom));
    }
}

// With a host that takes the work, the paint draws the nearest level made (or
// the picture) picked to the place, asks once for the level, then once for
// the seen part resampled from it, and draws that when it is made; a pan
// then resamples only the new strips in the paint, asking nothing.
TEST(QuenlixZoomDrawing, WhileAHostMakesTheLevelTheNearestIsDrawn) {
    Scene s(50, 40);
    s.control.SetSmooth(true);
    const auto picture = Pattern(517, 333, TKind::Rgb24);
    SetPicture(s.control, picture);
    std::vector<std::function<void()>> jobs;
    s.control.SetZoomLevelBuilder([&](std::function<void()> Job) {
        jobs.push_back(std::move(Job));
        return true;
    });
    s.control.SetZoom(0.2);  // level 2
    s.control.SetViewCenter({100, 100});
    TRect rect = s.Place();
    s.ExpectShows(*WholeDrawing(*picture, rect.Width(), rect.Height(), false), "meanwhile: the picture, picked");
    s.control.SetViewCenter({110, 100});
    s.parent.Repaint();
    ASSERT_EQ(jobs.size(), 1u) << "asked once";
    EXPECT_EQ(s.control.ZoomPyramidBytes(), 0u);
    jobs[0]();
    rect = s.Place();
    const TPoint two = TZoomPyramid::LevelSize(517, 333, 2);
    auto level2 = WholeDrawing(*picture, two.X, two.Y, true);
    s.ExpectShows(*WholeDrawing(*level2, rect.Width(), rect.Height(), false), "level 2 made: picked from it meanwhile");
    s.parent.Repaint();
    ASSERT_EQ(jobs.size(), 2u) << "the seen part asked once";
    jobs[1]();
    s.ExpectShows(*WholeDrawing(*picture, rect.Width(), rect.Height(), true), "the part made");
    s.control.SetViewCenter({117, 104});
    s.ExpectShows(*WholeDrawing(*picture, rect.Width(), rect.Height(), true), "panned: new strips in the paint");
    EXPECT_EQ(jobs.size(), 2u);

    // Zoomed further out: level 3 is drawn from level 2, picked, until made.
    s.control.SetZoom(0.11);
    rect = s.Place();
    s.ExpectShows(*WholeDrawing(*level2, rect.Width(), rect.Height(), false), "meanwhile: level 2, picked");
    ASSERT_EQ(jobs.size(), 3u);
    jobs[2]();
    s.parent.Repaint();
    ASSERT_EQ(jobs.size(), 4u);
    jobs[3]();
    s.ExpectShows(*WholeDrawing(*picture, rect.Width(), rect.Height(), true), "level 3 made");
    // A host that declines leaves the paint to do it.
    s.control.SetZoomLevelBuilder([](std::function<void()>) { return false; });
    s.control.SetZoom(0.3);
    rect = s.Place();
    s.ExpectShows(*WholeDrawing(*picture, rect.Width(), rect.Height(), true), "declined");
}

// The picked part a finish works on is what StretchImage draws.
TEST(QuenlixZoomDrawing, PickedPartEqualsStretchImage) {
    for (const TKind kind : {TKind::Rgb24, TKind::Rgb32}) {
        const auto picture = Pattern(37, 23, kind);
        for (const TRect& rect : {TRect{-5, -3, 32, 20}, TRect{-40, -10, 71, 105}, TRect{3, 2, 40, 25}}) {
            const TRect shown = rect.Intersect({0, 0, 30, 20});
            const auto part = PickedPart(*picture, rect, shown);
            TBitmapImage drawn(30, 20, picture->Format());
            StretchImage(drawn, rect, {0, 0, 30, 20}, *picture, {0, 0, 37, 23});
            for (int32_t y = 0; y < shown.Height(); ++y)
                for (int32_t x = 0; x < shown.Width(); ++x)
                    ASSERT_EQ(part->GetRGB(x, y), drawn.GetRGB(x + shown.Left, y + shown.Top)) << x << ", " << y;
        }
    }
}

// A 24-bit picture drawn on a 32-bit surface (the zoomed copy's path): each
// pixel B, G, R, 0 of the source pixel picked, as the unpacked rows give.
TEST(QuenlixZoomDrawing, StretchFrom24BitsGivesTheUnpackedBytes) {
    const auto picture = Pattern(37, 23, TKind::Rgb24);
    for (const TRect& rect : {TRect{-5, -3, 32, 20}, TRect{-40, -10, 71, 105}, TRect{36, 2, -1, 25}, TRect{0, 0, 37, 23}}) {
        TBitmapImage drawn(30, 20, pf32bit);
        std::memset(drawn.Bits(), 0xAB, drawn.SizeInBytes());
        StretchImage(drawn, rect, {1, 1, 29, 19}, *picture, {0, 0, 37, 23});
        const TRect d{std::min(rect.Left, rect.Right), rect.Top, std::max(rect.Left, rect.Right), rect.Bottom};
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 30; ++x) {
                const uint8_t* got = drawn.ScanLine(y) + 4 * x;
                if (!d.Contains(x, y) || !TRect{1, 1, 29, 19}.Contains(x, y)) {
                    ASSERT_EQ(got[0], 0xAB) << x << ", " << y;
                    continue;
                }
                int64_t dx = x - d.Left;
                if (rect.Right < rect.Left) dx = d.Width() - 1 - dx;  // mirrored
                const int64_t sx = (2 * dx + 1) * 37 / (2 * d.Width()), sy = (2 * int64_t{y - d.Top} + 1) * 23 / (2 * d.Height());
                const uint8_t* want = picture->ScanLine(static_cast<int32_t>(sy)) + 3 * sx;
                const uint8_t expected[4] = {want[0], want[1], want[2], 0};
                ASSERT_EQ(std::memcmp(got, expected, 4), 0) << x << ", " << y;
            }
    }
}

// Panning reuses the part drawn before and makes only the strips newly seen:
// every paint of a pan equals a fresh control's paint of the same place.
TEST(QuenlixZoomDrawing, PanningDrawsWhatAFreshPaintDraws) {
    const auto picture = Pattern(517, 333, TKind::Alpha32);
    const auto invert = [](TBitmapImage& Drawing) {
        for (int32_t y = 0; y < Drawing.Height(); ++y)
            for (int32_t x = 0; x < Drawing.Width(); ++x) Drawing.ScanLine(y)[x * 4 + 1] ^= 0x5A;
    };
    const std::vector<TPointF> pan = {{200, 150}, {203, 150}, {203, 161}, {190, 140}, {400, 300}, {401, 10}, {0, 0}, {3, 2}};
    for (const double zoom : {0.3, 0.7, 2.0})
        for (const bool finish : {false, true}) {
            Scene panned(61, 47);
            panned.control.SetSmooth(true);
            SetPicture(panned.control, picture);
            if (finish) panned.control.SetZoomedFinish(invert, panned.control.Picture()->Bitmap()->Image());
            panned.control.SetZoom(zoom);
            for (const TPointF& center : pan) {
                panned.control.SetViewCenter(center);
                panned.parent.Repaint();
                Scene fresh(61, 47);
                fresh.control.SetSmooth(true);
                SetPicture(fresh.control, picture);
                if (finish) fresh.control.SetZoomedFinish(invert, fresh.control.Picture()->Bitmap()->Image());
                fresh.control.SetZoom(zoom);
                fresh.control.SetViewCenter(center);
                fresh.parent.Repaint();
                const TBitmapImage& a = *panned.parent.Surface();
                const TBitmapImage& b = *fresh.parent.Surface();
                for (int32_t y = 0; y < a.Height(); ++y)
                    ASSERT_EQ(std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.Width()) * 4), 0)
                        << zoom << (finish ? " finished" : "") << " at " << center.X << ", " << center.Y << " row " << y;
            }
        }
}

// A drawing prepared ahead (a load on a worker) is made only where a zoomed
// paint keeps one: a smaller picture that fits whole.
TEST(QuenlixZoomDrawing, PreparedAheadOnlyWhereTheZoomedPaintKeepsADrawing) {
    TQuenlix control(nullptr);
    control.SetBounds(0, 0, 64, 48);
    control.SetSmooth(true);
    control.SetScaleStyle(ssScale);  // zoom 0: fitted, smoothed
    const auto picture = Pattern(301, 203, TKind::Rgb24);
    SetPicture(control, picture);
    for (const auto& [zoom, prepared] : std::vector<std::pair<double, bool>>{{2, false}, {1, false}, {0.3, false}, {0.1, true}, {0, true}}) {
        control.SetZoom(zoom);
        const TPreparedSmoothing made = PrepareSmoothing(control.Picture()->Graphic(), LayoutOf(control));
        EXPECT_EQ(made.Pixels != nullptr, prepared) << zoom;
    }
}
