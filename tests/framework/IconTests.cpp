// ICO reading: choice of image, AND masks and alpha, drawing, damaged files.
#include <gtest/gtest.h>

#include <algorithm>

#include "CodecFiles.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Canvas.h"
#include "quenlix/framework/graphics/Icon.h"

using namespace quenlix;

namespace {

// Colours as 0xRRGGBB. S is the background for the drawing tests; no icon here contains it, so a
// pixel that still has it was not drawn on.
constexpr uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, S = 0x123456;

// Lets a test list its rows as they appear on screen, while icon images store the bottom row
// first. The argument is a copy, so it can be reversed in place.
std::vector<std::vector<uint32_t>> BottomUp(std::vector<std::vector<uint32_t>> TopDown) {
    std::reverse(TopDown.begin(), TopDown.end());
    return TopDown;
}

// Exceptions from LoadFromStream pass through, which the tests for damaged files rely on.
void Load(TIcon& Icon, const TBytes& File) {
    TMemoryStream stream;
    LoadBytes(stream, File);
    Icon.LoadFromStream(stream);
}

// Alpha is the fourth byte of each pixel, so the image must have 32 bits per pixel. The values run
// from the top row down, like the expected lists.
std::vector<uint32_t> AlphaOf(const TBitmapImage& Image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < Image.Height(); ++y)
        for (int32_t x = 0; x < Image.Width(); ++x) out.push_back(Image.ScanLine(y)[4 * x + 3]);
    return out;
}

// 2 x 2, 24 bits: red, green over blue, white; the top-right pixel is masked.
TBytes SmallIcon() {
    return BuildIco({BuildIconImage(2, 2, 24, {}, BottomUp({{R, G}, {B, W}}), BottomUp({{0, 1}, {0, 0}}))});
}

TEST(IconRead, ChoosesTheLargestDeepestImageAndKeepsItsMask) {
    // The two images that should lose are white all over, so a wrong choice shows in the pixels.
    // This one loses on size, the next one on depth, 4 bits against 8.
    const TBytes small = BuildIconImage(2, 2, 24, {}, {{W, W}, {W, W}}, {{0, 0}, {0, 0}});
    const TBytes shallow =
        BuildIconImage(4, 4, 4, {K, W}, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                       {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    const TBytes chosen = BuildIconImage(4, 4, 8, {K, R, G, B},
                                         BottomUp({{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 0, 0}, {3, 3, 0, 0}}),
                                         BottomUp({{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}));
    TIcon icon;
    int changes = 0;
    icon.OnChange = [&](TObject*) { ++changes; };
    // The chosen image stands in the middle, so simply taking the first or the last entry would
    // fail.
    Load(icon, BuildIco({small, chosen, shallow}));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(icon.Empty());
    EXPECT_EQ(icon.Width(), 4);
    EXPECT_EQ(icon.Height(), 4);
    ASSERT_NE(icon.Image(), nullptr);
    EXPECT_EQ(icon.Image()->Format(), pf32bit);
    EXPECT_EQ(PixelsOf(*icon.Image()), (std::vector<uint32_t>{R, R, G, G, R, R, G, G, B, B, K, K, B, B, K, K}));
    // A mask bit of 1 becomes alpha 0 and a bit of 0 becomes 255. The masked pixel at the top
    // right keeps its green in the list above: the mask changes alpha only.
    EXPECT_EQ(AlphaOf(*icon.Image()),
              (std::vector<uint32_t>{255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255}));
}

TEST(IconRead, OneBitIcon) {
    TIcon icon;
    Load(icon, BuildIco({BuildIconImage(3, 1, 1, {K, W}, {{1, 0, 1}}, {{0, 0, 1}})}));
    EXPECT_EQ(PixelsOf(*icon.Image()), (std::vector<uint32_t>{W, K, W}));
    EXPECT_EQ(AlphaOf(*icon.Image()), (std::vector<uint32_t>{255, 255, 0}));
}

TEST(IconRead, ThirtyTwoBitsUseAlphaOrTheMaskWhenAlphaIsUnused) {
    TIcon icon;
    // The mask would hide all three pixels. Since at least one alpha value isn't zero, the alpha
    // channel is used and the mask ignored.
    Load(icon, BuildIco({BuildIconImage(3, 1, 32, {}, {{0x00FF0000, 0x80FFFFFF, 0xFF00FF00}}, {{1, 1, 1}})}));
    EXPECT_EQ(AlphaOf(*icon.Image()), (std::vector<uint32_t>{0, 0x80, 0xFF})) << "alpha wins over the mask";

    // With every alpha byte zero the channel counts as unused, otherwise the whole icon would be
    // invisible. Alpha then comes from the mask: 1, 0, 0 gives 0, 255, 255.
    Load(icon, BuildIco({BuildIconImage(3, 1, 32, {}, {{0x00FF0000, 0x00FFFFFF, 0x0000FF00}}, {{1, 0, 0}})}));
    EXPECT_EQ(AlphaOf(*icon.Image()), (std::vector<uint32_t>{0, 255, 255}));
}

TEST(IconRead, PngImagesAreSkippedOrRefused) {
    TBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Only the signature is real and the rest is zeros, so the entry has to be recognised by its
    // first bytes.
    png.resize(64, 0);
    TIcon icon;
    try {
        Load(icon, BuildIco({png}));
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find("PNG"), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(icon.Empty());

    // Next to an image that can be read, the PNG entry is passed over without an error.
    Load(icon, BuildIco({png, BuildIconImage(1, 1, 24, {}, {{G}}, {{0}})}));
    EXPECT_EQ(PixelsOf(*icon.Image()), (std::vector<uint32_t>{G}));
}

TEST(IconDraw, StretchesAndLeavesMaskedPixelsAlone) {
    TIcon icon;
    Load(icon, SmallIcon());
    // One row and one column larger than the drawn area, so drawing past the edge would show.
    TBitmapImage target(5, 5, pf24bit);
    target.Fill(S);
    TImageCanvas canvas(&target);
    // Each icon pixel covers 2 by 2 target pixels. The masked one at the top right leaves its
    // block in the background colour.
    canvas.StretchDraw(Rect(0, 0, 4, 4), &icon);
    EXPECT_EQ(PixelsOf(target), (std::vector<uint32_t>{
                                    R, R, S, S, S,  //
                                    R, R, S, S, S,  //
                                    B, B, W, W, S,  //
                                    B, B, W, W, S,  //
                                    S, S, S, S, S,  //
                                }));

    target.Fill(S);
    // The origin is added to the drawing position: x = 1 lands in column 2.
    canvas.SetOrigin({1, 0});
    canvas.SetClipRect(Rect(0, 1, 5, 5));
    canvas.Draw(1, 0, &icon);  // at its own size, the top row clipped away
    EXPECT_EQ(PixelsOf(target), (std::vector<uint32_t>{
                                    S, S, S, S, S,  //
                                    S, S, B, W, S,  //
                                    S, S, S, S, S,  //
                                    S, S, S, S, S,  //
                                    S, S, S, S, S,  //
                                }));
}

TEST(IconDraw, BlendsPartlyTransparentPixels) {
    TIcon icon;
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128, or 0x80 in each channel. The
    // second pixel has alpha 0, so its red must not appear.
    Load(icon, BuildIco({BuildIconImage(2, 1, 32, {}, {{0x80FFFFFF, 0x00FF0000}}, {{0, 0}})}));
    TBitmapImage target(2, 1, pf32bit);
    target.Fill(K);
    TImageCanvas canvas(&target);
    canvas.Draw(0, 0, &icon);
    EXPECT_EQ(PixelsOf(target), (std::vector<uint32_t>{0x808080, K}));
}

TEST(Icon, CannotBeResizedAndSavesWhatItRead) {
    TIcon icon;
    const TBytes file = SmallIcon();
    Load(icon, file);
    EXPECT_THROW(icon.SetWidth(10), EInvalidGraphicOperation);
    EXPECT_THROW(icon.SetHeight(10), EInvalidGraphicOperation);
    EXPECT_EQ(icon.Width(), 2);

    TMemoryStream saved;
    icon.SaveToStream(saved);
    // Saving gives back the loaded file byte for byte, not a new encoding of the decoded image.
    EXPECT_EQ(saved.Bytes(), file);

    // The new object has the same class but no content; Assign then brings over the size and
    // pixels.
    auto copy = icon.NewOfSameClass();
    ASSERT_NE(dynamic_cast<TIcon*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->Empty());
    copy->Assign(&icon);
    EXPECT_EQ(copy->Width(), 2);
    EXPECT_EQ(PixelsOf(*static_cast<TIcon*>(copy.get())->Image()), PixelsOf(*icon.Image()));
}

TEST(IconRead, DamagedFilesRaiseInvalidGraphicAndKeepTheIcon) {
    // The image is 64 bytes: a 40-byte header, two colour rows of 8 bytes and two mask rows of 4.
    // The helpers below each change a copy, so good stays intact.
    const TBytes good = SmallIcon();  // directory 6 + 16 bytes, image at 22
    // Writes the value low byte first, as the file format stores it.
    auto with16 = [&](size_t at, uint32_t v) {
        TBytes f = good;
        f[at] = static_cast<uint8_t>(v);
        f[at + 1] = static_cast<uint8_t>(v >> 8);
        return f;
    };
    auto with32 = [&](size_t at, uint32_t v) {
        TBytes f = good;
        SetU32(f, at, v);
        return f;
    };
    auto cut = [&](size_t size) { return TBytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(size)); };
    // The file and its one entry end after Size bytes of the image.
    auto shrink = [&](size_t size) {
        TBytes f = cut(22 + size);
        // The size field of the entry is lowered to match the shorter file. Otherwise the load
        // would fail because the entry reaches past the end, and the checks on the image data
        // itself would not be reached.
        SetU32(f, 14, static_cast<uint32_t>(size));
        return f;
    };
    const size_t image = 22;
    TBytes noImageHeader = good;
    // Offset 14 is the size field of the first entry: 6 bytes of directory header plus 8. The
    // image offset follows at 18.
    SetU32(noImageHeader, 14, 8);  // the entry claims only 8 bytes

    // Each case damages one thing. The last two cut the image data: 40 + 16 + 4 leaves one mask
    // row of two, and 40 + 12 leaves one and a half colour rows.
    const std::vector<std::pair<const char*, TBytes>> cases = {
        {"empty file", {}},
        {"directory header cut", cut(4)},
        {"reserved field set", with16(0, 1)},
        {"unknown resource type", with16(2, 3)},
        {"no images", with16(4, 0)},
        {"directory cut", cut(12)},
        {"more entries than the directory holds", with16(4, 40)},
        {"image offset beyond the end", with32(18, 5000)},
        {"image size beyond the end", with32(14, 5000)},
        {"image header too short", noImageHeader},
        {"unsupported header size", with32(image, 20)},
        {"zero width", with32(image + 4, 0)},
        {"huge size", with32(image + 4, 0x7FFFFFFF)},
        {"depth 3", with16(image + 14, 3)},
        {"run-length compressed", with32(image + 16, 1)},
        {"mask missing", shrink(40 + 16 + 4)},
        {"colours missing", shrink(40 + 12)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TIcon icon;
        // A good icon is loaded first, so the width check at the end can tell whether the failed
        // load left it alone.
        Load(icon, good);
        try {
            Load(icon, file);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(e.Message().empty());
        }
        EXPECT_EQ(icon.Width(), 2) << "a failed load keeps the icon";
    }
}

}  // namespace
