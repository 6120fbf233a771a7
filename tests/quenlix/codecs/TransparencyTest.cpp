// Pictures with straight alpha: blended when drawn, shown through by the
// control, kept by pixel operations, composited over white in formats without
// alpha.
#include <gtest/gtest.h>

#include "CodecFixtures.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/AlphaBlend.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/BmpCodec.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/codecs/PNGBitmap.h"

using namespace quenlix;

namespace {

// A 2 x 1 picture: left pixel red at alpha 0 (invisible), right pixel blue at alpha 128.
void HalfTransparent(TBitmap& Bitmap) {
    auto image = std::make_shared<TBitmapImage>(2, 1, pfDevice);
    uint8_t* p = image->ScanLine(0);
    // Bytes run blue, green, red, alpha. The invisible pixel still holds full red, so code that
    // ignores its alpha gives itself away by painting red.
    const uint8_t bytes[8] = {0, 0, 255, 0, 255, 0, 0, 128};
    std::copy(bytes, bytes + 8, p);
    image->SetAlphaFormat(afDefined);
    Bitmap.SetImage(std::move(image));
}

// Works out the expected colour of Top at Alpha over an opaque Below, one channel at a time. Blue
// at 128 over 0x00C800 gives a blue of about 128 and a green of about 100; using BlendChannel
// itself makes the tests agree on the last rounding step.
uint32_t Over(uint32_t Top, uint8_t Alpha, uint32_t Below) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= uint32_t{BlendChannel((Top >> shift) & 0xFF, (Below >> shift) & 0xFF, Alpha)} << shift;
    return out;
}

TEST(Transparency, DrawBlendsOverTheTargetAndStretchDrawToo) {
    TBitmap picture;
    HalfTransparent(picture);
    for (const TPixelFormat target : {pfDevice, pf24bit}) {
        TBitmap canvas;
        canvas.SetPixelFormat(target);
        canvas.SetSize(4, 2);
        canvas.Canvas()->Brush()->SetColor(RGB(0, 200, 0));
        canvas.Canvas()->FillRect({0, 0, 4, 2});
        canvas.Canvas()->Draw(0, 0, &picture);
        // Draw fills only the first two pixels of row 0. Here the 2 x 1 picture is stretched to 2
        // x 2 in the right half, so column 2 repeats the invisible pixel and column 3 the blue
        // one; both are checked in row 1, which exists only through the stretch.
        canvas.Canvas()->StretchDraw({2, 0, 4, 2}, &picture);
        const TBitmapImage& image = *canvas.Image();
        EXPECT_EQ(image.GetRGB(0, 0), 0x00C800u);  // alpha 0: the green below
        EXPECT_EQ(image.GetRGB(1, 0), Over(0x0000FF, 128, 0x00C800));
        EXPECT_EQ(image.GetRGB(2, 1), 0x00C800u);
        EXPECT_EQ(image.GetRGB(3, 1), Over(0x0000FF, 128, 0x00C800));
    }
}

TEST(Transparency, DrawingOnABitmapWithAlphaCompositesBothAlphas) {
    TBitmap below;
    HalfTransparent(below);
    TBitmap top;
    HalfTransparent(top);
    below.Canvas()->Draw(0, 0, &top);
    const uint8_t* p = below.Image()->ScanLine(0);
    EXPECT_EQ(p[3], 0);  // nothing over nothing
    // The upper alpha counts in full and the lower one only through what the upper lets pass: 128
    // + (16256 + 127) / 255 = 128 + 64 = 192. Adding 127 before the division rounds to nearest.
    EXPECT_EQ(p[4 + 3], 128 + (128 * 127 + 127) / 255);
    EXPECT_EQ(p[4 + 0], 255);  // blue over blue stays blue
}

TEST(Transparency, ControlShowsTheFormThroughTransparentParts) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 50, 50);
    form.SetColor(RGB(10, 120, 230));
    TQuenlix control(nullptr);
    control.SetBounds(5, 5, 20, 20);
    control.SetParent(&form);
    TBitmap picture;
    HalfTransparent(picture);
    for (const bool autoSize : {false, true}) {
        control.SetAutoSize(autoSize);
        control.Picture()->SetGraphic(&picture);
        // A control marked opaque claims to cover its whole area, so the flag must be off for the
        // form to show through, with AutoSize as well as without.
        EXPECT_EQ(control.ControlStyle() & csOpaque, 0u) << autoSize;
        form.Repaint();
        // The control sits at (5, 5), so this form pixel is the picture's invisible left one and
        // must keep the form's colour: 10, 120, 230 is 0x0A78E6. The mask drops the byte above the
        // three channels.
        EXPECT_EQ(form.Surface()->GetRGB(5, 5) & 0xFFFFFF, 0x0A78E6u);
        EXPECT_EQ(form.Surface()->GetRGB(6, 5) & 0xFFFFFF, Over(0x0000FF, 128, 0x0A78E6));
    }
    // The same picture without alpha covers what is below, and AutoSize makes it opaque.
    picture.SetAlphaFormat(afIgnored);
    // The picture is set again so that the control takes up the changed alpha format. AutoSize is
    // still on from the last pass of the loop, which the opaque result depends on.
    control.Picture()->SetGraphic(&picture);
    EXPECT_NE(control.ControlStyle() & csOpaque, 0u);
}

TEST(Transparency, PixelOperationsKeepAlphaAndFlipsMoveIt) {
    TQuenlix control(nullptr);
    TBitmap picture;
    FillWithAlpha(picture, 7, 5);
    control.Picture()->SetGraphic(&picture);
    // Fetches the image anew on each call, so the check does not hold on to an image that an
    // operation may have replaced.
    auto alphaAt = [&](int32_t x, int32_t y) { return control.Picture()->Bitmap()->Image()->ScanLine(y)[4 * x + 3]; };
    // The source picture serves as the reference throughout, so this also relies on the control's
    // operations leaving it unchanged.
    const TBitmapImage& before = *picture.Image();
    control.Invert();
    EXPECT_EQ(control.Picture()->Bitmap()->Image()->ScanLine(2)[4 * 3], 255 - before.ScanLine(2)[4 * 3]);
    control.AdjustImage(20, 10, -5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(alphaAt(x, y), before.ScanLine(y)[4 * x + 3]);
    control.FlipHorizontal();
    control.FlipVertical();
    // The two flips together are a half turn: the alpha that was at (0, 0) is now at (6, 4). Alpha
    // left behind by either flip would show up here.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(alphaAt(6 - x, 4 - y), before.ScanLine(y)[4 * x + 3]);
    EXPECT_EQ(control.Picture()->Bitmap()->AlphaFormat(), afDefined);
}

TEST(Transparency, WritingTheWholeBufferBackKeepsAlphaToo) {
    TQuenlix control(nullptr);
    TBitmap picture;
    FillWithAlpha(picture, 5, 3);
    control.Picture()->SetGraphic(&picture);
    control.LockBits();
    // Five 24-bit pixels take 15 bytes, padded to 16 a row, so this writes 48 bytes, filler
    // included. The buffer has no room for alpha, so the write-back has to keep what the picture
    // already holds.
    for (int32_t i = 0; i < control.Pixels().RowBytes * 3; ++i) control.Pixels().Bits[i] = 7;
    control.UnlockBits(control.Picture()->Bitmap()->Handle());
    const TBitmapImage& after = *control.Picture()->Bitmap()->Image();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(after.GetRGB(x, y), 0x070707u);
            EXPECT_EQ(after.ScanLine(y)[4 * x + 3], picture.Image()->ScanLine(y)[4 * x + 3]);
        }
}

TEST(Transparency, BmpAndJpegOutputAreCompositedOverWhite) {
    TBitmap picture;
    HalfTransparent(picture);
    TMemoryStream bmp;
    picture.SaveToStream(bmp);
    bmp.SetPosition(0);
    const auto read = ReadBmp(bmp);
    EXPECT_FALSE(read->HasAlpha());
    // The stored colour is red, but at alpha 0 none of it may reach the file, so white alone
    // remains.
    EXPECT_EQ(read->GetRGB(0, 0), 0xFFFFFFu);
    EXPECT_EQ(read->GetRGB(1, 0), Over(0x0000FF, 128, 0xFFFFFF));
    EXPECT_EQ(picture.AlphaFormat(), afDefined);  // saving leaves the picture alone

    TBitmap big;
    auto image = std::make_shared<TBitmapImage>(16, 16, pfDevice);
    std::fill(image->Bits(), image->Bits() + image->SizeInBytes(), 0);  // black, fully transparent
    image->SetAlphaFormat(afDefined);
    big.SetImage(image);
    TJPEGBitmap jpeg;
    jpeg.Assign(&big);
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    stream.SetPosition(0);
    TJPEGBitmap back;
    back.LoadFromStream(stream);
    // JPEG is lossy, so near white is enough. Had alpha been dropped, the zeroed pixels would have
    // come out near 0.
    EXPECT_GE(back.Image()->GetRGB(8, 8) & 0xFF, 250u);  // white, not black
}

TEST(Transparency, BmpWithAnAlphaMaskIsMarkedAndAPlain32BitOneIsNot) {
    // A V5 header with alpha bit fields, written by hand: 1 x 1, B G R A = 1 2 3 4.
    std::vector<uint8_t> file(14 + 124 + 4, 0);
    auto u32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i)); };
    file[0] = 'B';
    file[1] = 'M';
    u32(2, uint32_t(file.size()));
    // Pixel data starts at 14 + 124 = 138, straight after the two headers, which is where the
    // single pixel is written below.
    u32(10, 14 + 124);
    u32(14, 124);
    u32(18, 1);
    u32(22, 1);
    file[26] = 1;
    file[28] = 32;
    u32(30, 3);  // BI_BITFIELDS
    // The masks for red, green, blue and alpha follow the first 40 bytes of the info header, at 14
    // + 40 = 54. A nonzero alpha mask is what separates this file from the plain one further down.
    u32(54, 0x00FF0000);
    u32(58, 0x0000FF00);
    u32(62, 0x000000FF);
    u32(66, 0xFF000000);
    // Little-endian order puts the bytes down as 1, 2, 3, 4, so the highest byte, 4, is the alpha
    // expected below.
    u32(138, 0x04030201);
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), int64_t(file.size()));
    stream.SetPosition(0);
    TBitmap withMask;
    withMask.LoadFromStream(stream);
    EXPECT_EQ(withMask.AlphaFormat(), afDefined);
    EXPECT_EQ(withMask.Image()->ScanLine(0)[3], 4);

    TBitmap plain;
    plain.SetSize(1, 1);
    TMemoryStream saved;
    plain.SaveToStream(saved);
    saved.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(saved);
    // This bitmap was never given an alpha format, so its fourth byte must not come back as
    // transparency after a round trip.
    EXPECT_EQ(back.AlphaFormat(), afIgnored);
}

TEST(Transparency, DrawingOnAPictureWithAlphaPaintsOpaquePixels) {
    TBitmap picture;
    HalfTransparent(picture);
    picture.Canvas()->SetPixels(0, 0, clRed);
    // This pixel started at alpha 0. Had painting set the colour alone, the red would be there but
    // invisible.
    EXPECT_EQ(picture.Image()->ScanLine(0)[3], 255);
    picture.SetWidth(3);  // grows with the canvas's brush, opaque
    EXPECT_EQ(picture.AlphaFormat(), afDefined);
    EXPECT_EQ(picture.Image()->ScanLine(0)[8 + 3], 255);
    // Growing the picture must copy the old pixels with their alpha; only the new column at byte 8
    // is filled opaque.
    EXPECT_EQ(picture.Image()->ScanLine(0)[4 + 3], 128);
}

}  // namespace
