// The control's pixel operations as the demo calls them: lock, passes, write
// back into a 32-bit bitmap, repaint; and histograms drawn on a canvas.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <random>
#include <vector>

#include "PixelTestImage.h"
#include "QuenlixScene.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/pixelops/BrightnessPass.h"
#include "quenlix/pixelops/ContrastPass.h"
#include "quenlix/pixelops/FlipPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/InvertPass.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/pixelops/SaturationPass.h"

using namespace quenlix;

namespace {
// While set, array allocations of this many bytes or more fail, as on a machine
// out of memory: the strip passes' per-thread buffers are such arrays.
std::atomic<size_t> gFailArraysFrom{0};

bool ArrayFails(size_t Size) {
    const size_t from = gFailArraysFrom.load();
    return from != 0 && Size >= from;
}
}  // namespace

void* operator new[](size_t Size) {
    void* p = ArrayFails(Size) ? nullptr : std::malloc(Size != 0 ? Size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t Size, const std::nothrow_t&) noexcept {
    return ArrayFails(Size) ? nullptr : std::malloc(Size != 0 ? Size : 1);
}
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block, size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { std::free(Block); }

namespace {

// The control showing a random 32-bit picture.
struct Scene : TQuenlixScene {
    void SetRandomPicture(int32_t Width, int32_t Height, uint32_t Seed) {
        TBitmap bitmap;
        bitmap.SetSize(Width, Height);
        std::mt19937 random(Seed);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                bitmap.Canvas()->SetPixels(x, y, static_cast<TColor>(random() & 0xFFFFFF));
        Show(bitmap);
    }
    int Changes = 0;  // the picture's change events since AutoSizeAndCountChanges

    // Auto-sizes the control, yet gives it another size than the picture's, so
    // that a change event would show as a new size.
    void AutoSizeAndCountChanges() {
        control.SetAutoSize(true);
        control.SetBounds(0, 0, 50, 60);
        const TNotifyEvent forward = control.Picture()->OnChange;
        control.Picture()->OnChange = [this, forward](TObject* Sender) {
            ++Changes;
            forward(Sender);
        };
    }
};

// The picture's pixels as the buffer sees them (filler bytes left out).
std::vector<uint8_t> Snapshot(TQuenlix& Control) {
    Control.LockBits();
    std::vector<uint8_t> pixels;
    for (int32_t r = 0; r < Control.FBitsHeight; ++r) {
        const uint8_t* row = Control.FBits + static_cast<size_t>(r) * Control.FRowBytes;
        pixels.insert(pixels.end(), row, row + 3 * Control.FBitsWidth);
    }
    Control.UnlockBits(nullptr);
    return pixels;
}

// A snapshot's pixels in a buffer of their own, rows padded as the control's.
TTestImage AsBuffer(const std::vector<uint8_t>& Pixels, int32_t Width, int32_t Height) {
    TTestImage image(Width, Height);
    for (int32_t r = 0; r < Height; ++r)
        std::memcpy(image.View().Row(r), Pixels.data() + static_cast<size_t>(r) * 3 * Width, 3 * static_cast<size_t>(Width));
    return image;
}

// The snapshot with a pass run on it as a buffer of its own.
std::vector<uint8_t> Expected(std::vector<uint8_t> Pixels, int32_t Width, int32_t Height,
                              const std::function<void(const TPixelView&)>& Pass) {
    TTestImage image = AsBuffer(Pixels, Width, Height);
    Pass(image.View());
    for (int32_t r = 0; r < Height; ++r)
        std::memcpy(Pixels.data() + static_cast<size_t>(r) * 3 * Width, image.View().Row(r), 3 * static_cast<size_t>(Width));
    return Pixels;
}

// What a picture of Format holds after the buffer's bytes were written back: a
// 15- or 16-bit picture keeps its depth and rounds the colours; every other keeps
// the 24 bits exactly (an indexed picture becomes 24-bit).
std::vector<uint8_t> AsStored(const std::vector<uint8_t>& Pixels, int32_t Width, int32_t Height, TPixelFormat Format) {
    if (Format != pf15bit && Format != pf16bit) return Pixels;
    TTestImage buffer = AsBuffer(Pixels, Width, Height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, Height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    TBitmapImage stored(Width, Height, Format);
    SetDIBits(nullptr, &stored, 0, static_cast<UINT>(Height), buffer.View().Bits, &info, DIB_RGB_COLORS);
    GetDIBits(nullptr, &stored, 0, static_cast<UINT>(Height), buffer.View().Bits, &info, DIB_RGB_COLORS);
    std::vector<uint8_t> result;
    for (int32_t r = 0; r < Height; ++r)
        result.insert(result.end(), buffer.View().Row(r), buffer.View().Row(r) + 3 * static_cast<size_t>(Width));
    return result;
}

TPixelFormat FormatAfterWriting(TPixelFormat Format) { return BitsPerPixelOf(Format) <= 8 ? pf24bit : Format; }

struct TOperationCase {
    const char* Name;
    std::function<void(TQuenlix&)> Run;
    std::function<void(const TPixelView&)> Pass;
};

// Keeps test listings readable: the case's name instead of its bytes.
void PrintTo(const TOperationCase& Case, std::ostream* Out) { *Out << Case.Name; }

class QuenlixOperations : public testing::TestWithParam<TOperationCase> {};

// Width 37 leaves filler bytes in every buffer row.
TEST_P(QuenlixOperations, WritesThePassIntoThePictureAndRepaintsOnce) {
    const TOperationCase& c = GetParam();
    Scene scene;
    scene.SetRandomPicture(37, 23, 11);
    const auto before = Snapshot(scene.control);
    const auto expected = Expected(before, 37, 23, c.Pass);
    c.Run(scene.control);
    EXPECT_EQ(Snapshot(scene.control), expected);
    EXPECT_EQ(scene.control.Paints, 1);
    EXPECT_EQ(scene.control.FBits, nullptr);  // the buffer was released
}

// Large pictures are worked a strip of rows at a time on all cores, very wide
// ones a row at a time, 24- and 32-bit bitmaps in place, others through the
// whole buffer: every way gives the bytes of the pass on the whole buffer.
TEST_P(QuenlixOperations, EverySizeAndDepthGivesTheBytesOfTheWholeBuffer) {
    const TOperationCase& c = GetParam();
    struct {
        int32_t Width, Height;
        TPixelFormat Format;
    } const pictures[] = {{1000, 601, pfDevice}, {333, 1001, pf24bit}, {40000, 3, pfDevice}, {1, 5, pf24bit},
                          {5, 1, pfDevice},      {61, 40, pf16bit},    {19, 7, pf15bit},     {61, 40, pf8bit},
                          {13, 5, pf4bit},       {9, 4, pf1bit}};
    for (const auto& p : pictures) {
        Scene scene;
        scene.SetRandomPicture(p.Width, p.Height, 7);
        scene.control.Picture()->Bitmap()->SetPixelFormat(p.Format);
        const auto before = Snapshot(scene.control);
        ASSERT_EQ(scene.control.Picture()->Bitmap()->PixelFormat(), p.Format);  // reading changed nothing
        c.Run(scene.control);
        EXPECT_EQ(scene.control.Picture()->Bitmap()->PixelFormat(), FormatAfterWriting(p.Format));
        EXPECT_EQ(Snapshot(scene.control), AsStored(Expected(before, p.Width, p.Height, c.Pass), p.Width, p.Height, p.Format))
            << p.Width << " x " << p.Height << ", format " << p.Format;
        EXPECT_EQ(scene.control.FBits, nullptr);
        EXPECT_EQ(scene.control.FBitsWidth, p.Width);
        EXPECT_EQ(scene.control.FBitsSize, ((3 * p.Width + 3) & ~3) * p.Height);
    }
}

// An indexed picture (whose table holds few of the new colours) ends with the
// exact 24-bit result, notified like any other picture: one repaint, no change
// event, so an auto-sized control keeps the size it was given.
TEST_P(QuenlixOperations, IndexedPicturesTakeTheExactResultWithoutAChangeEvent) {
    const TOperationCase& c = GetParam();
    for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit}) {
        Scene scene;
        scene.SetRandomPicture(21, 9, 13);
        TBitmap* bitmap = scene.control.Picture()->Bitmap();
        bitmap->SetPixelFormat(format);
        scene.AutoSizeAndCountChanges();
        const auto before = Snapshot(scene.control);
        scene.control.Paints = 0;
        c.Run(scene.control);
        EXPECT_EQ(scene.Changes, 0) << format;
        EXPECT_EQ(scene.control.Paints, 1) << format;
        EXPECT_EQ(scene.control.Width(), 50) << format;
        EXPECT_EQ(scene.control.Height(), 60) << format;
        EXPECT_EQ(scene.control.Picture()->Bitmap()->PixelFormat(), pf24bit) << format;
        EXPECT_EQ(Snapshot(scene.control), Expected(before, 21, 9, c.Pass)) << format;
    }
}

// A pass that throws, run where the operations run theirs.
class TThrowingQuenlix : public TCountingQuenlix {
public:
    using TCountingQuenlix::TCountingQuenlix;
    void RunThrowingPass() {
        RunRowPass(TPixelAccess::Write, [](const TPixelView& View) {
            TInvertPass::Apply(View);  // the buffer is changed, then the pass fails
            throw EOutOfMemory("Out of memory");
        });
    }
};

TEST(QuenlixOperations, APassThatThrowsLeavesThePictureAsItWasAndReleasesTheBuffer) {
    // The pictures that go through the whole buffer (strips are for passes that cannot fail).
    for (const TPixelFormat format : {pf16bit, pf15bit, pf8bit, pf4bit, pf1bit}) {
        TWinControl parent(nullptr);
        TThrowingQuenlix control(nullptr);
        control.SetParent(&parent);
        TBitmap picture;
        picture.SetSize(11, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) picture.Canvas()->SetPixels(x, y, RGB(x * 20, y * 40, 90));
        picture.SetPixelFormat(format);
        control.Picture()->SetGraphic(&picture);
        const HBITMAP image = control.Picture()->Bitmap()->Handle();
        const auto before = Snapshot(control);
        EXPECT_THROW(control.RunThrowingPass(), EOutOfMemory) << format;
        EXPECT_EQ(control.FBits, nullptr) << format;
        EXPECT_EQ(control.Picture()->Bitmap()->PixelFormat(), format);
        EXPECT_EQ(control.Picture()->Bitmap()->Image(), image) << format;
        EXPECT_EQ(Snapshot(control), before) << format;
        control.Invert();  // the buffer can be locked again
        EXPECT_NE(Snapshot(control), before) << format;
    }
}

// The strip passes' buffers are made before any pixel is written: when they
// cannot be had, the framework's out-of-memory exception leaves the picture as it was.
TEST(QuenlixOperations, StripBuffersThatCannotBeHadRaiseEOutOfMemory) {
    Scene scene;
    scene.SetRandomPicture(1000, 601, 21);
    const auto before = Snapshot(scene.control);
    const std::function<void(TQuenlix&)> operations[] = {
        [](TQuenlix& q) { q.Invert(); },
        [](TQuenlix& q) { q.AdjustImage(10, 10, 10); },
        [](TQuenlix& q) { q.FlipVertical(); },
        [](TQuenlix& q) {
            TBitmap target;
            target.SetSize(100, 50);
            q.DrawHistogram(1, true, target.Canvas(), 0, 0, 100, 50);
        },
    };
    for (size_t i = 0; i < std::size(operations); ++i) {
        gFailArraysFrom = 1024;
        bool outOfMemory = false;
        try {
            operations[i](scene.control);
        } catch (const EOutOfMemory&) {
            outOfMemory = true;
        } catch (const std::bad_alloc&) {
        }
        gFailArraysFrom = 0;
        EXPECT_TRUE(outOfMemory) << "operation " << i;
        EXPECT_EQ(scene.control.FBits, nullptr) << "operation " << i;
    }
    EXPECT_EQ(Snapshot(scene.control), before);
}

INSTANTIATE_TEST_SUITE_P(
    Control, QuenlixOperations,
    testing::Values(
        TOperationCase{"Brightness", [](TQuenlix& q) { q.Brightness(37); },
                       [](const TPixelView& v) { TBrightnessPass::ApplyReference(v, 37); }},
        TOperationCase{"Saturation", [](TQuenlix& q) { q.Saturation(-57); },
                       [](const TPixelView& v) { TSaturationPass::ApplyReference(v, -57); }},
        TOperationCase{"ContrastOnly", [](TQuenlix& q) { q.AdjustImage(0, 60, 0); },
                       [](const TPixelView& v) { TContrastPass::ApplyReference(v, 60); }},
        TOperationCase{"AllThree", [](TQuenlix& q) { q.AdjustImage(20, -30, 40); },
                       [](const TPixelView& v) {
                           TSaturationPass::ApplyReference(v, 20);
                           TContrastPass::ApplyReference(v, -30);
                           TBrightnessPass::ApplyReference(v, 40);
                       }},
        TOperationCase{"NothingToAdjust", [](TQuenlix& q) { q.AdjustImage(0, 0, 0); }, [](const TPixelView&) {}},
        TOperationCase{"ToGray", [](TQuenlix& q) { q.ToGray(); }, [](const TPixelView& v) { TGrayPass::ApplyReference(v); }},
        TOperationCase{"Invert", [](TQuenlix& q) { q.Invert(); }, [](const TPixelView& v) { TInvertPass::Apply(v); }},
        TOperationCase{"FlipVertical", [](TQuenlix& q) { q.FlipVertical(); },
                       [](const TPixelView& v) { TFlipPass::Vertical(v); }},
        TOperationCase{"FlipHorizontal", [](TQuenlix& q) { q.FlipHorizontal(); },
                       [](const TPixelView& v) { TFlipPass::Horizontal(v); }}),
    [](const testing::TestParamInfo<TOperationCase>& info) { return std::string(info.param.Name); });

TEST(QuenlixAdjust, ZeroBrightnessOrSaturationDoesNothingAtAll) {
    Scene scene;
    scene.SetRandomPicture(8, 8, 3);
    const auto before = Snapshot(scene.control);
    scene.control.Brightness(0);
    scene.control.Saturation(0);
    EXPECT_EQ(scene.control.Paints, 0);
    EXPECT_EQ(Snapshot(scene.control), before);
}

// The demo keeps copies with the earlier passes applied and runs only the
// later ones on them: that must give the same pixels as all three at once.
TEST(QuenlixAdjust, CombinedAdjustmentSplitsIntoItsPasses) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int32_t> value(-100, 100);
    for (int round = 0; round < 12; ++round) {
        const int32_t s = value(random), c = value(random), b = value(random);
        Scene all, satFirst, brightLast;
        all.SetRandomPicture(64, 31, 100 + round);
        satFirst.SetRandomPicture(64, 31, 100 + round);
        brightLast.SetRandomPicture(64, 31, 100 + round);
        all.control.AdjustImage(s, c, b);
        satFirst.control.Saturation(s);
        satFirst.control.AdjustImage(0, c, b);
        brightLast.control.AdjustImage(s, c, 0);
        brightLast.control.Brightness(b);
        const auto expected = Snapshot(all.control);
        EXPECT_EQ(Snapshot(satFirst.control), expected) << s << " " << c << " " << b;
        EXPECT_EQ(Snapshot(brightLast.control), expected) << s << " " << c << " " << b;
    }
}

TEST(QuenlixOperations, PictureWithoutPixelsStaysEmpty) {
    Scene scene;
    scene.control.Brightness(10);
    scene.control.Saturation(10);
    scene.control.AdjustImage(10, 10, 10);
    scene.control.ToGray();
    scene.control.Invert();
    scene.control.FlipVertical();
    scene.control.FlipHorizontal();
    EXPECT_EQ(scene.control.Picture()->Width(), 0);
    EXPECT_EQ(scene.control.Picture()->Height(), 0);
    EXPECT_EQ(scene.control.FBits, nullptr);
}

TEST(QuenlixOperations, EffectsKeepAnAutoSizedControlsSize) {
    Scene scene;
    scene.SetRandomPicture(30, 20, 5);
    scene.control.SetAutoSize(true);
    scene.control.SetBounds(0, 0, 50, 60);  // PictureChanged would size it to 30 x 20 again
    scene.control.FlipHorizontal();
    scene.control.Invert();
    scene.control.AdjustImage(5, 5, 5);
    EXPECT_EQ(scene.control.Width(), 50);
    EXPECT_EQ(scene.control.Height(), 60);
}

// ------------------------------------------------------------------ histograms

constexpr uint32_t kBtnFace = 0xC0C0C0;
constexpr uint32_t kLime = 0x00FF00;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

struct HistogramScene : Scene {
    TBitmap target;
    HistogramScene() {
        target.SetSize(300, 60);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect({0, 0, 300, 60});
    }
    void SetSolidPicture(int32_t Width, int32_t Height, TColor Colour) {
        TBitmap bitmap;
        bitmap.SetSize(Width, Height);
        bitmap.Canvas()->Brush()->SetColor(Colour);
        bitmap.Canvas()->FillRect({0, 0, Width, Height});
        Show(bitmap);
    }
    uint32_t At(int32_t X, int32_t Y) {
        const TColor c = target.Canvas()->Pixels(X, Y);
        return static_cast<uint32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));  // as 0xRRGGBB
    }
};

TEST(QuenlixHistogram, CumulativeCurveOfOneRedPixel) {
    HistogramScene scene;
    scene.SetSolidPicture(1, 1, clRed);
    const auto before = Snapshot(scene.control);
    // Box 256 wide: level i in column 2 + i; base row 3 + 39 = 42.
    scene.control.DrawHistogram(1, true, scene.target.Canvas(), 2, 3, 256, 40);
    EXPECT_EQ(scene.At(2 + 40, 20), kBtnFace);   // below level 76 the curve lies on the base line
    EXPECT_EQ(scene.At(2 + 150, 20), kLime);     // from level 76 on it fills the box up to its top row
    EXPECT_EQ(scene.At(2 + 150, 4), kLime);
    EXPECT_EQ(scene.At(2 + 40, 42), kBlack);     // the base line, outlined with the pen
    EXPECT_EQ(scene.At(2 + 40, 43), kWhite);     // nothing below the box
    EXPECT_EQ(scene.At(1, 20), kWhite);
    EXPECT_EQ(scene.control.Paints, 0);
    EXPECT_EQ(scene.control.FBits, nullptr);
    EXPECT_EQ(Snapshot(scene.control), before);
}

TEST(QuenlixHistogram, PlainFormOfOneLevelDrawsOneLine) {
    HistogramScene scene;
    scene.SetSolidPicture(7, 5, RGB(100, 100, 100));  // luma 100
    scene.control.DrawHistogram(1, false, scene.target.Canvas(), 0, 0, 256, 40);
    for (int y = 1; y <= 39; ++y) EXPECT_EQ(scene.At(100, y), kBlack) << y;
    EXPECT_EQ(scene.At(99, 20), kBtnFace);
    EXPECT_EQ(scene.At(101, 20), kBtnFace);
    EXPECT_EQ(scene.At(150, 37), kBtnFace);  // an empty level draws nothing
    EXPECT_EQ(scene.At(150, 38), kBlack);    // the rectangle's bottom edge, a row above the base
    EXPECT_EQ(scene.At(150, 39), kWhite);
}

TEST(QuenlixHistogram, BoxOfWidthOnePutsEveryLevelInOneColumn) {
    HistogramScene scene;
    scene.SetSolidPicture(3, 3, RGB(0, 0, 255));  // saturation 255
    scene.control.DrawHistogram(2, false, scene.target.Canvas(), 5, 0, 1, 30);
    for (int y = 1; y <= 29; ++y) EXPECT_EQ(scene.At(5, y), kBlack) << y;
    EXPECT_EQ(scene.At(6, 15), kWhite);
    EXPECT_EQ(scene.At(4, 15), kWhite);
}

TEST(QuenlixHistogram, NothingToScaleByDrawsTheBoxAndTheBaseLine) {
    struct {
        const char* Name;
        int32_t Mode;
        bool Cumulative, HasPicture;
    } const cases[] = {{"no pixels, cumulative", 1, true, false},
                       {"no pixels, plain", 2, false, false},
                       {"other mode, cumulative", 3, true, true},
                       {"other mode, plain", 0, false, true}};
    for (const auto& c : cases) {
        HistogramScene scene;
        if (c.HasPicture) scene.SetSolidPicture(4, 4, clRed);
        scene.control.DrawHistogram(c.Mode, c.Cumulative, scene.target.Canvas(), 0, 0, 100, 30);
        EXPECT_EQ(scene.At(50, 15), kBtnFace) << c.Name;
        EXPECT_EQ(scene.At(50, 27), kBtnFace) << c.Name;
        EXPECT_EQ(scene.At(50, 29), c.Cumulative ? kBlack : kWhite) << c.Name;  // the flat polygon
        EXPECT_EQ(scene.control.FBits, nullptr) << c.Name;
    }
}

// A large 32-bit picture is counted a strip at a time on all cores; an 8-bit
// one through the whole buffer. The same colours give the same drawing.
TEST(QuenlixHistogram, StripsCountEveryPixelOnce) {
    std::mt19937 random(5);
    const int32_t steps[] = {0, 51, 102, 153, 204, 255};  // colours of the 8-bit default palette
    TBitmap picture;
    picture.SetSize(1000, 601);
    for (int y = 0; y < 601; ++y)
        for (int x = 0; x < 1000; ++x)
            picture.Canvas()->SetPixels(x, y, RGB(steps[random() % 6], steps[random() % 6], steps[random() % 6]));
    for (const int32_t mode : {1, 2}) {
        for (const bool cumulative : {true, false}) {
            HistogramScene strips, whole;
            strips.control.Picture()->SetGraphic(&picture);
            whole.control.Picture()->SetGraphic(&picture);
            whole.control.Picture()->Bitmap()->SetPixelFormat(pf8bit);
            strips.control.DrawHistogram(mode, cumulative, strips.target.Canvas(), 3, 2, 260, 50);
            whole.control.DrawHistogram(mode, cumulative, whole.target.Canvas(), 3, 2, 260, 50);
            int differences = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 300; ++x) differences += strips.At(x, y) != whole.At(x, y);
            EXPECT_EQ(differences, 0) << "mode " << mode << (cumulative ? ", cumulative" : ", plain");
        }
    }
}

// Reading only: an indexed picture keeps its format, table and image, and no
// change event runs.
TEST(QuenlixHistogram, IndexedPicturesAreReadThroughACopy) {
    for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit}) {
        HistogramScene scene;
        scene.SetRandomPicture(17, 11, 3);
        TBitmap* bitmap = scene.control.Picture()->Bitmap();
        bitmap->SetPixelFormat(format);
        scene.AutoSizeAndCountChanges();
        const TBitmapImage* image = bitmap->Image();
        const std::vector<TRGBQuad> table = image->ColorTable();
        const std::vector<uint8_t> bytes(image->Bits(), image->Bits() + image->SizeInBytes());
        scene.control.DrawHistogram(1, true, scene.target.Canvas(), 0, 0, 256, 40);
        scene.control.DrawHistogram(2, false, scene.target.Canvas(), 0, 0, 256, 40);
        EXPECT_EQ(scene.Changes, 0) << format;
        EXPECT_EQ(scene.control.Paints, 0) << format;
        EXPECT_EQ(scene.control.Width(), 50) << format;
        EXPECT_EQ(bitmap->PixelFormat(), format);
        ASSERT_EQ(bitmap->Image(), image) << format;
        EXPECT_EQ(image->ColorTable(), table) << format;
        EXPECT_EQ(std::vector<uint8_t>(image->Bits(), image->Bits() + image->SizeInBytes()), bytes) << format;
    }
}

// A canvas that fails on its first drawing call.
class TFailingCanvas : public TCanvas {
public:
    TBitmapImage* Target() override { throw EInvalidOperation("Canvas does not allow drawing"); }
};

TEST(QuenlixHistogram, AFailingCanvasStillReleasesTheBuffer) {
    HistogramScene scene;
    scene.SetSolidPicture(4, 4, clRed);
    TFailingCanvas canvas;
    EXPECT_THROW(scene.control.DrawHistogram(1, true, &canvas, 0, 0, 50, 20), EInvalidOperation);
    EXPECT_EQ(scene.control.FBits, nullptr);
    scene.control.Invert();  // the buffer can be locked again
}

}  // namespace
