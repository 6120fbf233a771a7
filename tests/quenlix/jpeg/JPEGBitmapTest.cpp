// TJPEGBitmap: loading and saving JPEG data through streams and files.
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "JpegTestSupport.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/jpeg/EJPEGError.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

// Resizes before fetching the pixels, so that the pointer belongs to the image of the new size.
// SetRGB takes red in the high byte: 30, 140, 220 becomes 0x1E8CDC.
void PaintInto(TBitmap& Bitmap, const TRgbImage& Image) {
    Bitmap.SetSize(Image.Width, Image.Height);
    TBitmapImage* pixels = Bitmap.MutableImage();
    for (int32_t y = 0; y < Image.Height; ++y) {
        for (int32_t x = 0; x < Image.Width; ++x) {
            const uint8_t* p = Image.At(x, y);
            pixels->SetRGB(x, y, uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    }
}

// The largest error of a single channel value. It compares the common length and no more, so an
// empty image differs from nothing; a wrong size has to be caught by a separate assertion.
int MaxDifference(const TRgbImage& A, const TRgbImage& B) {
    int worst = 0;
    for (size_t i = 0; i < A.Rgb.size() && i < B.Rgb.size(); ++i) worst = std::max(worst, std::abs(A.Rgb[i] - B.Rgb[i]));
    return worst;
}

std::vector<uint8_t> SaveToBytes(TJPEGBitmap& Bitmap) {
    TProbeStream stream;
    Bitmap.SaveToStream(stream);
    return stream.Bytes();
}

TEST(JPEGBitmap, LoadGivesLibjpegsPixelsAtFullSize) {
    // Odd widths check the row padding of the device-independent copy (5 pixels:
    // 15 bytes and one fill byte per row).
    for (int32_t width : {1, 5, 6, 7, 8, 61}) {
        for (TJpegKind kind : {TJpegKind::Baseline, TJpegKind::Progressive, TJpegKind::Gray}) {
            const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(width, 19), kind);
            TJPEGBitmap bitmap;
            TProbeStream stream(jpeg);
            bitmap.LoadFromStream(stream);
            ASSERT_EQ(bitmap.Width(), width);
            ASSERT_EQ(bitmap.Height(), 19);
            // No tolerance: both sides run the same decoder at full size with block smoothing on,
            // so a single differing byte points to the copy into the bitmap.
            EXPECT_EQ(RgbOf(bitmap).Rgb, DecodePlain(jpeg, 1, true).Rgb)
                << "width " << width << " kind " << static_cast<int>(kind);
        }
    }
}

TEST(JPEGBitmap, LoadHoldsTheBytesTheDibCallsWrite) {
    // Every byte of the loaded image, X bytes included, is what writing the decoded
    // rows as a 24-bit DIB into a device-format bitmap gives.
    const uint8_t ink[4] = {30, 200, 90, 40};
    for (auto [width, height] : SmallSizes()) {
        const std::vector<uint8_t> files[] = {
            EncodeJpeg(TexturedImage(width, height)),
            EncodeJpeg(TexturedImage(width, height), TJpegKind::Progressive),
            EncodeJpeg(TexturedImage(width, height), TJpegKind::Gray),
            EncodeCmykJpeg(width, height, ink, TCmykKind::AdobeYcck),
        };
        for (size_t kind = 0; kind < std::size(files); ++kind) {
            TJPEGBitmap bitmap;
            TProbeStream stream(files[kind]);
            bitmap.LoadFromStream(stream);
            // The first load has used up its stream, so the reference decode starts on a new one
            // with the same bytes.
            TProbeStream again(files[kind]);
            EXPECT_EQ(ImageBytes(*bitmap.Image()), ImageBytesThroughDib(DecodeStream(again), pfDevice))
                << width << " x " << height << " kind " << kind;
            EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
        }
    }
}

TEST(JPEGBitmap, GrayscaleGivesEqualBlueGreenRed) {
    TJPEGBitmap bitmap;
    TProbeStream stream(EncodeJpeg(GradientImage(23, 17), TJpegKind::Gray));
    bitmap.LoadFromStream(stream);
    const TRgbImage image = RgbOf(bitmap);
    // Steps by whole pixels, three bytes each. The levels must match exactly, since a gray file
    // has a single component to fill all three from.
    for (size_t i = 0; i < image.Rgb.size(); i += 3) {
        ASSERT_EQ(image.Rgb[i], image.Rgb[i + 1]) << i;
        ASSERT_EQ(image.Rgb[i], image.Rgb[i + 2]) << i;
    }
}

TEST(JPEGBitmap, SaveAndLoadKeepSizeAndPixelsWithinJpegError) {
    // Tiny images get a flat colour: chroma subsampling smears steep gradients.
    for (auto [width, height] : {std::pair{5, 3}, std::pair{64, 48}, std::pair{123, 77}}) {
        const TRgbImage original = width < 8 ? FlatImage(width, height, 30, 140, 220) : GradientImage(width, height);
        TJPEGBitmap bitmap;
        PaintInto(bitmap, original);
        TProbeStream stream(SaveToBytes(bitmap));
        TJPEGBitmap loaded;
        loaded.LoadFromStream(stream);
        // The size is asserted first because MaxDifference would pass over missing rows. The limit
        // of 10 levels below is room for the lossy round trip, not for a shifted or swapped
        // channel.
        ASSERT_EQ(loaded.Width(), width);
        ASSERT_EQ(loaded.Height(), height);
        EXPECT_LE(MaxDifference(RgbOf(loaded), original), 10) << width << " x " << height;
    }
}

TEST(JPEGBitmap, SaveWritesTheTopRowFirst) {
    // Top half red, bottom half blue: a file written bottom-up would decode upside down.
    TRgbImage image = FlatImage(16, 32, 220, 20, 20);
    // The picture has 16 * 32 * 3 = 1536 bytes, so the loop starts at byte 768, the first pixel of
    // row 16. Exchanging the outer channels turns 220, 20, 20 into 20, 20, 220.
    for (size_t i = image.Rgb.size() / 2; i < image.Rgb.size(); i += 3) {
        image.Rgb[i] = 20;
        image.Rgb[i + 2] = 220;
    }
    TJPEGBitmap bitmap;
    PaintInto(bitmap, image);
    const TRgbImage decoded = DecodePlain(SaveToBytes(bitmap));
    // Rows 2 and 29 lie well away from the colour edge at row 16, where JPEG blurs; 180 leaves 40
    // levels for the compression error.
    EXPECT_GT(decoded.At(8, 2)[0], 180);
    EXPECT_GT(decoded.At(8, 29)[2], 180);
}

TEST(JPEGBitmap, SavesAJfifFileWithThreeComponentsEvenForGray) {
    TJPEGBitmap bitmap;
    PaintInto(bitmap, FlatImage(9, 9, 128, 128, 128));
    const std::vector<uint8_t> jpeg = SaveToBytes(bitmap);
    ASSERT_GE(jpeg.size(), 11u);
    // The identifier follows the start marker, the segment marker and the segment length, two
    // bytes each, hence offset 6. The explicit length of 5 keeps the closing zero byte in the
    // expected string.
    EXPECT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 11), std::string("JFIF\0", 5));
    InspectHeader(jpeg, [](const jpeg_decompress_struct& cinfo) {
        EXPECT_EQ(cinfo.num_components, 3);
        EXPECT_EQ(cinfo.jpeg_color_space, JCS_YCbCr);
        EXPECT_FALSE(cinfo.progressive_mode);
    });
}

TEST(JPEGBitmap, SavesIndexedBitmapsInTheirColours) {
    TBitmap indexed;
    PaintInto(indexed, FlatImage(12, 10, 0, 0, 255));
    indexed.SetPixelFormat(pf8bit);
    TJPEGBitmap bitmap;
    bitmap.Assign(&indexed);
    // Guards the premise: if Assign had changed the format, the save below would not meet an
    // indexed bitmap and the test would show nothing about palettes.
    ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
    const TRgbImage decoded = DecodePlain(SaveToBytes(bitmap));
    ASSERT_EQ(decoded.Width, 12);
    EXPECT_LE(MaxDifference(decoded, FlatImage(12, 10, 0, 0, 255)), 3);
}

TEST(JPEGBitmap, SaveWritesWhatLibjpegWritesFromTheSamePixels) {
    // The file must be the one plain libjpeg writes from the bitmap's colours,
    // whatever the bitmap's format and size.
    std::vector<std::pair<int32_t, int32_t>> sizes = SmallSizes();
    // One size beyond the small ones, with an odd width: 301 pixels are 903 bytes, padded to 904
    // in a 24-bit row.
    sizes.emplace_back(301, 203);
    for (TPixelFormat format : {pfDevice, pf24bit, pf16bit, pf8bit}) {
        for (auto [width, height] : sizes) {
            TJPEGBitmap bitmap;
            PaintInto(bitmap, TexturedImage(width, height));
            bitmap.SetPixelFormat(format);
            // The reference is made from the bitmap's colours after the format change, not from
            // the painted picture, since 16-bit and 8-bit formats cannot hold all of its colours.
            EXPECT_EQ(SaveToBytes(bitmap), EncodeLikeSaved(RgbOf(bitmap)))
                << width << " x " << height << " format " << static_cast<int>(format);
        }
    }
}

TEST(JPEGBitmap, SavingAnEmptyBitmapWritesNothing) {
    // One zero side is enough to make a bitmap empty. The size check on the stream shows that the
    // refusal comes before the first byte goes out.
    for (auto [width, height] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
        TJPEGBitmap bitmap;
        bitmap.SetSize(width, height);
        TProbeStream stream;
        EXPECT_THROW(bitmap.SaveToStream(stream), EInvalidGraphicOperation);
        EXPECT_EQ(stream.Size(), 0);
    }
}

TEST(JPEGBitmap, SavingToAStreamRefusingBytesFails) {
    TJPEGBitmap bitmap;
    PaintInto(bitmap, TexturedImage(300, 200));
    TProbeStream stream;
    // The stream takes 3000 bytes and refuses the rest, so the failure comes in the middle of the
    // file. The caller sees the stream's error and standard output stays empty.
    stream.AcceptLimit = 3000;
    const std::string out = CaptureStdout([&] {
        try {
            bitmap.SaveToStream(stream);
            ADD_FAILURE() << "no exception";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), "Stream write error");
        }
    });
    EXPECT_EQ(out, "");
}

TEST(JPEGBitmap, FailedLoadLeavesTheImageAndRestoresTheCursor) {
    const std::vector<uint8_t> good = EncodeJpeg(GradientImage(40, 24), TJpegKind::Progressive);
    // Twenty bytes end before the frame header, so the decoder has no picture size to work with.
    const std::vector<uint8_t> truncatedHeader(good.begin(), good.begin() + 20);
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int64_t throwAfter;
    };
    // The cases fail at different stages, from the first read to after the scan. That last one is
    // the strictest: pixels have been decoded by then, and the old picture must still be there.
    // Rows with -1 fail by their data, while 0 makes the stream fail on a good file.
    const Case cases[] = {
        {"empty", {}, -1},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4}, -1},
        {"broken after the scan", WithSecondFrameAfterScan(EncodeJpeg(GradientImage(40, 24))), -1},
        {"cut inside the header", truncatedHeader, -1},
        {"stream throws", good, 0},
        {"two components", EncodeComponentsJpeg(4, 4, 2), -1},
    };
    const TRgbImage before = GradientImage(7, 5);
    for (const Case& c : cases) {
        TJPEGBitmap bitmap;
        PaintInto(bitmap, before);
        // A cursor other than the default tells restoring the previous one from merely resetting
        // it.
        Screen->SetCursor(crCross);
        TProbeStream stream(c.data);
        stream.ThrowAfter = c.throwAfter;
        // Overwritten from inside the stream's read, so it records the cursor while loading is
        // under way. If no read took place, it would stay crDefault and fail the check.
        TCursor during = crDefault;
        stream.OnRead = [&] { during = Screen->Cursor(); };
        CaptureStdout([&] { EXPECT_ANY_THROW(bitmap.LoadFromStream(stream)) << c.name; });
        EXPECT_EQ(RgbOf(bitmap).Rgb, before.Rgb) << c.name;
        EXPECT_EQ(during, crHourGlass) << c.name;
        EXPECT_EQ(Screen->Cursor(), crCross) << c.name;
        // Screen outlives this test, so the cursor is put back for whatever runs next.
        Screen->SetCursor(crDefault);
    }
}

TEST(JPEGBitmap, FailuresRaiseTheirOwnKinds) {
    TJPEGBitmap bitmap;
    TProbeStream broken(WithSecondFrameAfterScan(EncodeJpeg(GradientImage(16, 16))));
    // Captured because a fatal library error also writes its message to standard output; the
    // stream's own exception below has no such line.
    CaptureStdout([&] { EXPECT_THROW(bitmap.LoadFromStream(broken), EJPEGError); });
    TProbeStream throwing(EncodeJpeg(GradientImage(16, 16)));
    throwing.ThrowAfter = 0;
    EXPECT_THROW(bitmap.LoadFromStream(throwing), EReadError);
}

TEST(JPEGBitmap, LoadsCmykFilesInTheirColours) {
    const uint8_t ink[4] = {255, 0, 0, 0};  // cyan
    TJPEGBitmap bitmap;
    TProbeStream stream(EncodeCmykJpeg(16, 8, ink, TCmykKind::AdobeInverted));
    bitmap.LoadFromStream(stream);
    const uint32_t rgb = bitmap.Image()->GetRGB(8, 4);
    // Full cyan takes all red and leaves green and blue, so 0, 255, 255 is expected, with 4 levels
    // for the compression.
    EXPECT_LE(static_cast<int>(rgb >> 16 & 0xFF), 4);
    EXPECT_GE(static_cast<int>(rgb >> 8 & 0xFF), 251);
    EXPECT_GE(static_cast<int>(rgb & 0xFF), 251);
}

TEST(JPEGBitmap, PictureFilesNamedJpgInAnyCaseLoadAsJpegBitmaps) {
    TTempDir dir;
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(30, 20));
    for (const char* name : {"picture.jpg", "picture.JPG", "picture.JpG"}) {
        WriteFile(dir.Path(name), jpeg);
        // A new picture for each name, so a graphic left from the previous load cannot satisfy the
        // cast. The cast gives null when the extension led to another class.
        TPicture picture;
        picture.LoadFromFile(dir.Path(name));
        EXPECT_NE(dynamic_cast<TJPEGBitmap*>(picture.Graphic()), nullptr) << name;
        EXPECT_EQ(picture.Width(), 30) << name;
    }
    // JPEG's other names are registered too.
    for (const char* name : {"picture.jpeg", "picture.JPE", "picture.jfif"}) {
        WriteFile(dir.Path(name), jpeg);
        TPicture picture;
        picture.LoadFromFile(dir.Path(name));
        EXPECT_NE(dynamic_cast<TJPEGBitmap*>(picture.Graphic()), nullptr) << name;
    }
}

}  // namespace
