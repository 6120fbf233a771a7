// The 24-bit pixel access buffer and the DIB helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/control/Dib.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

TEST(Dib, BytesPerRowRoundsUpToFourBytes) {
    // The input is in bits: 33 bits need 5 bytes and round up to 8, 72 bits are 9 bytes and become
    // 12.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 4}, {24, 4}, {32, 4}, {33, 8}, {72, 12}, {120, 16}};
    for (auto [bits, bytes] : cases) EXPECT_EQ(BytesPerRow(bits), bytes) << bits;
}

TEST(Dib, QueryDIBSizesByDepth) {
    struct Case {
        TPixelFormat format;
        int32_t info, image;
    };
    // Depths of 16 and 32 are reported as 24 bits: 240 * 3 = 720 bytes a row, times 180 is 129600.
    // Indexed depths keep their own, and their info adds 4 bytes per colour to the 40 of the
    // header: 40 + 256 * 4 = 1064. One-bit rows are 30 bytes padded to 32, and 32 * 180 = 5760.
    for (const Case& c : {Case{pf16bit, 40, 129600}, Case{pf24bit, 40, 129600}, Case{pf32bit, 40, 129600},
                          Case{pf8bit, 1064, 43200}, Case{pf4bit, 104, 21600}, Case{pf1bit, 48, 5760}}) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(240, 180);
        int32_t info = 0, image = 0;
        QueryDIBSizes(bitmap.Handle(), info, image);
        EXPECT_EQ(info, c.info) << c.format;
        EXPECT_EQ(image, c.image) << c.format;
    }
}

TEST(Dib, FillDIBHeaderAsksFor24BitsFrom32) {
    TBitmap bitmap;
    bitmap.SetSize(5, 3);
    BITMAPINFOHEADER h{};
    FillDIBHeader(bitmap.Handle(), h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, BI_RGB);
    // Five pixels of 3 bytes are 15, padded to 16, times 3 rows.
    EXPECT_EQ(h.biSizeImage, 48u);
}

TEST(PixelBuffer, RowBytesByWidth) {
    // Rows are width * 3 rounded up to a multiple of 4, so 4 pixels fit 12 bytes without filler
    // while 53 need 159 and get 160.
    const std::pair<int32_t, int32_t> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {240, 720}, {53, 160}};
    for (auto [width, rowBytes] : cases) {
        TQuenlix q(nullptr);
        q.Picture()->Bitmap()->SetSize(width, 2);
        q.LockBits();
        EXPECT_EQ(q.FRowBytes, rowBytes) << width;
        EXPECT_EQ(q.FBitsSize, rowBytes * 2);
        EXPECT_EQ(q.FInfoSize, 40);
        q.UnlockBits(nullptr);
    }
}

// A 32-bit bitmap whose pixel (x, y) has red x, green y, blue 7.
void FillPattern(TBitmap& bitmap, int32_t width, int32_t height) {
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.Canvas()->SetPixels(x, y, RGB(uint8_t(x), uint8_t(y), 7));
}

TEST(PixelBuffer, A32BitBitmapGivesABottomUp24BitBuffer) {
    TQuenlix q(nullptr);
    FillPattern(*q.Picture()->Bitmap(), 5, 3);
    q.LockBits();
    EXPECT_EQ(q.FBitmapInfo->biBitCount, 24);
    EXPECT_EQ(q.FBitsWidth, 5);
    EXPECT_EQ(q.FBitsHeight, 3);
    // Buffer row 0 is the bottom row (y = 2); pixel x holds blue, green, red.
    const uint8_t* p = q.FBits + 0 * q.FRowBytes + 3 * 4;
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 4);
    // The last buffer row is the top of the picture, so pixel 1 has green 0 and red 1. In a
    // top-down buffer green would be 2 here.
    p = q.FBits + 2 * q.FRowBytes + 3 * 1;
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 1);
    q.UnlockBits(nullptr);
}

TEST(PixelBuffer, LockUnlockWritesBackExactlyWhatWasRead) {
    TQuenlix q(nullptr);
    FillPattern(*q.Picture()->Bitmap(), 5, 4);
    q.LockBits();
    // The bytes are copied out because UnlockBits gives the buffer up and leaves FBits null.
    const std::vector<uint8_t> first(q.FBits, q.FBits + q.FBitsSize);
    q.UnlockBits(q.Picture()->Bitmap()->Handle());
    q.LockBits();
    const std::vector<uint8_t> second(q.FBits, q.FBits + q.FBitsSize);
    q.UnlockBits(nullptr);
    EXPECT_EQ(first, second);  // filler bytes included
}

TEST(PixelBuffer, WritesGoBackThroughTheHandleWithoutAChangeEvent) {
    TQuenlix q(nullptr);
    FillPattern(*q.Picture()->Bitmap(), 3, 2);
    int changes = 0;
    // The counter is attached after the pattern is drawn, so it sees only what locking and
    // unlocking cause.
    q.Picture()->OnChange = [&](TObject*) { ++changes; };
    q.LockBits();
    // With two rows stored bottom-up, row 1 is the top one, and byte 2 of a pixel is red.
    q.FBits[q.FRowBytes + 2] = 200;  // top row, pixel 0, red
    q.UnlockBits(q.Picture()->Bitmap()->Handle());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(GetRValue(ColorToRGB(q.Picture()->Bitmap()->Canvas()->Pixels(0, 0))), 200);
}

TEST(PixelBuffer, AZeroHandleWritesNothing) {
    TQuenlix q(nullptr);
    FillPattern(*q.Picture()->Bitmap(), 3, 2);
    q.LockBits();
    // Every byte is overwritten, so a write-back by either call below would change the pixel
    // checked at the end.
    std::memset(q.FBits, 0xAB, static_cast<size_t>(q.FBitsSize));
    q.FlushBits(nullptr);
    q.UnlockBits(nullptr);
    EXPECT_EQ(q.FBits, nullptr);
    EXPECT_EQ(q.Picture()->Bitmap()->Canvas()->Pixels(2, 1), RGB(2, 1, 7));
}

TEST(PixelBuffer, SharedCopiesAreNotChanged) {
    TQuenlix q(nullptr);
    FillPattern(*q.Picture()->Bitmap(), 3, 2);
    TBitmap copy;
    // After Assign both bitmaps may stand on the same image. Writing the buffer back must then
    // give the picture an image of its own, or the copy would turn black with it.
    copy.Assign(q.Picture()->Bitmap());
    q.LockBits();
    std::memset(q.FBits, 0, static_cast<size_t>(q.FBitsSize));
    q.UnlockBits(q.Picture()->Bitmap()->Handle());
    EXPECT_EQ(q.Picture()->Bitmap()->Canvas()->Pixels(2, 1), clBlack);
    EXPECT_EQ(copy.Canvas()->Pixels(2, 1), RGB(2, 1, 7));
}

// LockBits gives a 24-bit copy of an indexed picture and leaves the picture
// alone; UnlockBits with its handle gives it the 24 bits back exactly, without a
// change event. UnlockBits without a handle leaves it as it was.
TEST(PixelBuffer, IndexedBitmapsAreReadAs24BitsAndWrittenBackLosslessly) {
    for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit}) {
        TQuenlix q(nullptr);
        TBitmap* bitmap = q.Picture()->Bitmap();
        bitmap->SetPixelFormat(format);
        bitmap->SetSize(2, 1);
        bitmap->Canvas()->SetPixels(0, 0, clBlack);
        bitmap->Canvas()->SetPixels(1, 0, clWhite);
        int changes = 0;
        q.Picture()->OnChange = [&](TObject*) { ++changes; };
        // Keeps the address of the image, not its contents: locking must leave this very object in
        // place, so converting the picture itself to 24 bits and back would fail.
        const TBitmapImage* image = bitmap->Image();

        q.LockBits();
        EXPECT_EQ(q.FBitmapInfo->biBitCount, 24) << format;
        EXPECT_EQ(q.FInfoSize, 40) << format;
        // Two pixels take 6 bytes, padded to 8. FBits[3] is then the blue of the second pixel,
        // which is white, and FBits[0] that of the black first one.
        EXPECT_EQ(q.FBitsSize, 8) << format;
        EXPECT_EQ(q.FRowBytes, 8) << format;
        EXPECT_EQ(q.FBits[3], 255) << format;
        EXPECT_EQ(q.FBits[0], 0) << format;
        EXPECT_EQ(bitmap->PixelFormat(), format);
        EXPECT_EQ(bitmap->Image(), image) << format;
        q.UnlockBits(nullptr);
        EXPECT_EQ(bitmap->PixelFormat(), format);

        q.LockBits();
        q.FBits[2] = 200;  // pixel 0, red: no entry of a default table
        q.FBits[4] = 17;   // pixel 1, green
        q.UnlockBits(q.Picture()->Bitmap()->Handle());
        EXPECT_EQ(changes, 0) << format;
        // Red 200 has no entry in the table, so keeping the indexed format would mean rounding to
        // a nearby colour. The picture changes to 24 bits instead, and both edits come back
        // exactly: pixel 1 is white with only its green lowered to 17.
        EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
        EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), RGB(200, 0, 0)) << format;
        EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), RGB(255, 17, 255)) << format;
    }
}

TEST(PixelBuffer, EmptyPicturesAndIconsGiveAnEmptyBuffer) {
    TQuenlix q(nullptr);
    q.LockBits();
    EXPECT_EQ(q.FBits, nullptr);
    // With no pixels there is no buffer at all, so code using Pixels() has to ask Empty() before
    // touching Bits.
    EXPECT_TRUE(q.Pixels().Empty());
    q.UnlockBits(nullptr);

    TIcon icon;
    q.Picture()->SetGraphic(&icon);
    q.LockBits();
    // Locking needs a bitmap, so the icon gives way to an empty TBitmap. Its image is not carried
    // over, and unlocking with the new handle must cope with having no buffer to write.
    EXPECT_NE(dynamic_cast<TBitmap*>(q.Picture()->Graphic()), nullptr);
    EXPECT_TRUE(q.Picture()->Bitmap()->Empty());
    q.UnlockBits(q.Picture()->Bitmap()->Handle());
}

}  // namespace
