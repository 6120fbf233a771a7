// The libjpeg adapters: stream source and destination, comment processor and the
// error policy, driven through TJpegReader and TJpegWriter on real libjpeg.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "JpegTestSupport.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/jpeg/EJPEGError.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/jpeg/JpegWriter.h"
#include "quenlix/jpeg/JpegLimits.h"
#include "quenlix/framework/graphics/PictureLimits.h"

using namespace quenlix;

namespace {

// For tests that need just the pixels; those that look at the stream afterwards create it
// themselves and call DecodeStream.
TRgbImage DecodeBytes(const std::vector<uint8_t>& Jpeg, int Denominator = 1, bool BlockSmoothing = true) {
    TProbeStream stream(Jpeg);
    return DecodeStream(stream, Denominator, BlockSmoothing);
}

// Encodes through TJpegWriter from an RGB image; Between runs after the frame
// header is written and before the rows.
void EncodeThroughWriter(const TRgbImage& Image, TStream& Stream,
                         const std::function<void(TJpegWriter&)>& Between = {}) {
    TJpegWriter writer(Stream, Image.Width, Image.Height);
    writer.Start();
    if (Between) Between(writer);
    // The writer takes its rows in blue, green, red order, so the outer channels are exchanged in
    // a copy.
    std::vector<uint8_t> bgr(Image.Rgb.size());
    for (size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = Image.Rgb[i + 2];
        bgr[i + 1] = Image.Rgb[i + 1];
        bgr[i + 2] = Image.Rgb[i];
    }
    int32_t y = 0;
    while (writer.RowsLeft()) {
        uint8_t* rows[8];
        int32_t n = 0;
        // Gathers up to 8 rows, fewer at the bottom: a height of 45 gives five batches of 8 and
        // one of 5. As y has moved on before the write, WriteRows has to take all n rows.
        for (; n < 8 && y < Image.Height; ++n, ++y) rows[n] = &bgr[static_cast<size_t>(y) * Image.Width * 3];
        writer.WriteRows(rows, n);
    }
    // Sends out what is still buffered. Without it the file would lack its end, and a small one
    // would not reach the stream at all.
    writer.Finish();
}

// ---------------------------------------------------------------- decoding

TEST(JpegSource, DecodesExactlyLikePlainLibjpeg) {
    // Same bytes as libjpeg's own RGB output, at every reduction, for each kind of file.
    const TRgbImage image = GradientImage(61, 37);
    for (TJpegKind kind : {TJpegKind::Baseline, TJpegKind::Progressive, TJpegKind::Gray}) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(image, kind);
        // Neither 61 nor 37 divides evenly by 2, 4 or 8, so the rounding up of reduced sizes is
        // covered as well: 1/8 gives 8 x 5.
        for (int d : {1, 2, 4, 8}) {
            for (bool smoothing : {false, true}) {
                const TRgbImage ours = DecodeBytes(jpeg, d, smoothing);
                const TRgbImage plain = DecodePlain(jpeg, d, smoothing);
                // The sizes are compared on their own because equal byte vectors would not reveal
                // exchanged sides.
                EXPECT_EQ(ours.Width, plain.Width);
                EXPECT_EQ(ours.Height, plain.Height);
                EXPECT_EQ(ours.Rgb, plain.Rgb) << "kind " << static_cast<int>(kind) << " 1/" << d;
            }
        }
    }
}

TEST(JpegSource, EmptyStreamIsFatal) {
    TProbeStream empty;
    const std::string out = CaptureStdout([&] {
        try {
            DecodeStream(empty);
            ADD_FAILURE() << "no exception";
        } catch (const EJPEGError& e) {
            // A fatal library error is reported twice, as the exception's message and as a line on
            // standard output; the test expects the same text in both.
            EXPECT_EQ(e.Message(), "Empty input file");
        }
    });
    EXPECT_EQ(out, "Empty input file\n");
}

TEST(JpegSource, TruncatedDataWarnsOnceAndCompletes) {
    // Cut in the middle of the scan and just before its end.
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(256, 256));
    const size_t end = EndOfFirstScan(jpeg);
    // Makes sure that cutting 1500 bytes before the end still lands in the scan data and not in
    // the tables in front of it.
    ASSERT_GT(end, 3000u);
    for (size_t keep : {end - 1500, end - 1}) {
        TProbeStream stream(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(keep)));
        TRgbImage image;
        const std::string out = CaptureStdout([&] { image = DecodeStream(stream); });
        // Missing data is a warning and not an error: the decode returns, the picture has its full
        // size, and one line is printed.
        EXPECT_EQ(out, "Premature end of JPEG file\n") << keep;
        EXPECT_EQ(image.Width, 256);
        EXPECT_EQ(image.Height, 256);
    }
}

TEST(JpegSource, WarningsAreCountedButOnlyTheFirstIsWritten) {
    // Cut inside the header tables: every refill after the end inserts another
    // end-of-image marker and warns again.
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(16, 16));
    TProbeStream stream(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(EndOfFirstScan(jpeg) - 40)));
    long warnings = 0;
    const std::string out = CaptureStdout([&] {
        // The reader is driven by hand, in its order of header, start, rows and finish, because
        // DecodeStream returns the picture and not the warning count.
        TJpegReader reader(stream);
        reader.ReadHeader();
        reader.Start();
        std::vector<uint8_t> row(16 * 3);
        uint8_t* rows[1] = {row.data()};
        while (reader.RowsLeft()) reader.ReadRows(rows, 1);
        reader.Finish();
        warnings = reader.Warnings();
    });
    EXPECT_EQ(out, "Premature end of JPEG file\n");
    // A lower bound only, since the number of refills depends on how libjpeg goes on parsing after
    // the cut. Two are enough to tell counting from printing.
    EXPECT_GE(warnings, 2);
}

TEST(JpegSource, NotAJpegIsFatalWithTheLibrarysMessage) {
    TProbeStream stream(std::vector<uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0});
    const std::string out = CaptureStdout([&] {
        try {
            DecodeStream(stream);
            ADD_FAILURE() << "no exception";
        } catch (const EJPEGError& e) {
            // The two bytes named are the B and M at the start of the data.
            EXPECT_EQ(e.Message(), "Not a JPEG file: starts with 0x42 0x4d");
        }
    });
    EXPECT_EQ(out, "Not a JPEG file: starts with 0x42 0x4d\n");
}

TEST(JpegSource, ReadsInBlocksAndLeavesTheStreamWithinOneBlockAfterTheImage) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(200, 150));
    std::vector<uint8_t> data = jpeg;
    // The filler is almost five blocks long, so a source that read on to the end of the stream
    // would be noticed.
    data.resize(jpeg.size() + 50000, 0x5A);
    TProbeStream stream(data);
    const TRgbImage image = DecodeStream(stream);
    EXPECT_EQ(image.Rgb, DecodePlain(jpeg).Rgb);
    // The source asks for whole blocks of 10240 bytes and can overshoot the image by less than
    // one. A file of 12000 bytes, for example, would leave the stream at 20480, which is 8480 past
    // its end.
    EXPECT_GE(stream.Position(), static_cast<int64_t>(jpeg.size()));
    EXPECT_LE(stream.Position(), static_cast<int64_t>(jpeg.size()) + 10240);
    for (int32_t count : stream.Reads) EXPECT_EQ(count, 10240);
}

TEST(JpegSource, CommentsOfAnyLengthAreConsumed) {
    const TRgbImage image = GradientImage(40, 30);
    const std::vector<uint8_t> jpeg = EncodeJpeg(image);
    const std::vector<uint8_t> expected = DecodePlain(jpeg).Rgb;
    // The payload looks like markers, so a comment that was not skipped exactly breaks the decode.
    auto payload = [](size_t n) {
        std::vector<uint8_t> p(n);
        // FF D9 is the end-of-image marker, so a decoder that resumed inside the comment could
        // take the picture for finished.
        for (size_t i = 0; i < n; ++i) p[i] = i % 2 ? 0xD9 : 0xFF;
        return p;
    };
    struct Case {
        const char* name;
        uint16_t lengthField;
        size_t payloadBytes;
    };
    // The length field counts its own two bytes, so 25000 bytes of text are declared as 25002, and
    // 65533 is the most that fits. Lengths 0 and 1 are smaller than the field itself and must be
    // taken as an empty comment, not as a negative amount to skip. The 25000 bytes span more than
    // two read blocks.
    for (const Case& c : {Case{"length 0", 0, 0}, Case{"length 1", 1, 0}, Case{"length 2", 2, 0},
                          Case{"one byte", 3, 1}, Case{"longer than the buffer", 25002, 25000},
                          Case{"largest", 65535, 65533}}) {
        TProbeStream stream(WithComment(jpeg, c.lengthField, payload(c.payloadBytes)));
        std::string out;
        TRgbImage decoded;
        out = CaptureStdout([&] { decoded = DecodeStream(stream); });
        EXPECT_EQ(decoded.Rgb, expected) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

TEST(JpegSource, UnsupportedComponentCountsAreRefused) {
    for (int components : {2}) {
        TProbeStream stream(EncodeComponentsJpeg(8, 8, components));
        TJpegReader reader(stream);
        try {
            // The refusal comes from ReadHeader, so Start is not needed to see it. One, three and
            // four components are decoded in other tests.
            reader.ReadHeader();
            ADD_FAILURE() << components;
        } catch (const EJPEGError& e) {
            EXPECT_EQ(e.Message(), "Unsupported JPEG colour format: " + std::to_string(components) + " components");
        }
    }
}

TEST(JpegSource, OversizedImagesAreRefusedAfterTheHeader) {
    // A tiny file declaring a huge frame: refused before anything is allocated for it.
    std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(16, 16), TJpegKind::Progressive);
    // Both sides are within 65535, so it is the total that is refused: 16384 * 65000 = 1064960000
    // pixels against the limit of 268435456.
    SetFrameSize(jpeg, 16384, 65000);
    TProbeStream stream(jpeg);
    TJpegReader reader(stream);
    try {
        reader.ReadHeader();
        ADD_FAILURE() << "no exception";
    } catch (const EJPEGError& e) {
        EXPECT_EQ(e.Message(),
                  "JPEG image too large: 16384 x 65000 pixels (at most 65535 pixels a side and 268435456 pixels in all)");
    }
}

// ---------------------------------------------------------------- limits

namespace {

// Puts the process-wide limits back however a test ends.
struct TLimitsRestorer {
    // The limits are static and would carry over into later tests. A destructor also runs when an
    // assertion returns early or an exception passes, provided the object is declared before the
    // first limit is changed.
    ~TLimitsRestorer() {
        TJpegLimits::SetMaxMemory(TJpegLimits::DefaultMaxMemory);
        TJpegLimits::SetMaxScans(TJpegLimits::DefaultMaxScans);
        TPictureLimits::SetMaxPixels(TPictureLimits::DefaultMaxPixels);
        TPictureLimits::SetMaxSide(TPictureLimits::DefaultMaxSide);
    }
};

// The message of the EJPEGError that decoding Jpeg raises, or "" when it decodes.
std::string DecodeFailure(const std::vector<uint8_t>& Jpeg) {
    // Stays empty unless an EJPEGError arrives. Other exceptions are not caught here and fail the
    // calling test. The printed line is captured and dropped, as the message says the same.
    std::string message;
    CaptureStdout([&] {
        try {
            DecodeBytes(Jpeg);
        } catch (const EJPEGError& e) {
            message = e.Message();
        }
    });
    return message;
}

}  // namespace

TEST(JpegLimits, PictureSizeLimitIsSettableWithinItsCeilings) {
    const TLimitsRestorer restore;
    const std::vector<uint8_t> jpeg = EncodeJpeg(GradientImage(40, 30));
    // The picture has 40 * 30 = 1200 pixels, so 1199 is one too few and 1200 just enough: the
    // limits are inclusive. The side limit is then tried the same way with 39 and 40.
    TPictureLimits::SetMaxPixels(1199);
    EXPECT_EQ(DecodeFailure(jpeg), "JPEG image too large: 40 x 30 pixels (at most 65535 pixels a side and 1199 pixels in all)");
    TPictureLimits::SetMaxPixels(1200);
    TPictureLimits::SetMaxSide(39);
    EXPECT_EQ(DecodeFailure(jpeg), "JPEG image too large: 40 x 30 pixels (at most 39 pixels a side and 1200 pixels in all)");
    TPictureLimits::SetMaxSide(40);
    EXPECT_EQ(DecodeFailure(jpeg), "");

    // The ceiling is where the 24-bit buffer's 32-bit size still holds every picture.
    TPictureLimits::SetMaxPixels(TPictureLimits::PixelCeiling);
    const int64_t side = TPictureLimits::SideCeiling;
    // Rounds a row up to a multiple of four bytes, as a 24-bit bitmap stores it: 5 pixels are 15
    // bytes and take (15 + 3) & ~3 = 16.
    const int64_t rowBytes = (3 * side + 3) & ~int64_t{3};
    EXPECT_LE(rowBytes * (TPictureLimits::PixelCeiling / side), int64_t{INT32_MAX});
    EXPECT_GT(TPictureLimits::PixelCeiling, 715'000'000);
    for (int64_t bad : {int64_t{0}, TPictureLimits::PixelCeiling + 1})
        EXPECT_THROW(TPictureLimits::SetMaxPixels(bad), ERangeError) << bad;
    for (int32_t bad : {0, 65536}) EXPECT_THROW(TPictureLimits::SetMaxSide(bad), ERangeError) << bad;
    // A refused value leaves the earlier setting in force, here the 40 from above.
    EXPECT_EQ(TPictureLimits::MaxSide(), 40);
}

TEST(JpegLimits, ProgressiveFilesBeyondTheMemoryLimitAreRefusedNamingIt) {
    const TLimitsRestorer restore;
    // The 16384 x 16384 bomb: its coefficients alone need 768 MB, refused as the
    // decoder starts, before any row.
    std::vector<uint8_t> bomb = EncodeJpeg(GradientImage(16, 16), TJpegKind::Progressive);
    // 16384 * 16384 is exactly the 268435456 pixels allowed, so the size check lets it pass and
    // the memory limit has to act. At 4:2:0 there are 1.5 coefficients of two bytes for each
    // pixel, which makes the 768 MB.
    SetFrameSize(bomb, 16384, 16384);
    EXPECT_EQ(DecodeFailure(bomb), "JPEG image needs more memory than the limit of 512 MB");

    // 600 x 600 at 4:2:0 holds about 1 MB of coefficients; a baseline file of the
    // same picture needs a few rows only.
    const TRgbImage image = TexturedImage(600, 600);
    // Rounded up to whole 16-pixel units the picture is 608 x 608, and 608 * 608 * 1.5 * 2 =
    // 1108992 bytes of coefficients, just above the 1048576 set here.
    TJpegLimits::SetMaxMemory(size_t{1} << 20);
    EXPECT_EQ(DecodeFailure(EncodeJpeg(image, TJpegKind::Progressive)),
              "JPEG image needs more memory than the limit of 1 MB");
    EXPECT_EQ(DecodeFailure(EncodeJpeg(image)), "");
    // Not a whole number of megabytes, so the message has to give the limit in bytes.
    TJpegLimits::SetMaxMemory(1000000);
    EXPECT_EQ(DecodeFailure(EncodeJpeg(image, TJpegKind::Progressive)),
              "JPEG image needs more memory than the limit of 1000000 bytes");
    TJpegLimits::SetMaxMemory(size_t{4} << 20);
    EXPECT_EQ(DecodeFailure(EncodeJpeg(image, TJpegKind::Progressive)), "");
    EXPECT_THROW(TJpegLimits::SetMaxMemory(0), ERangeError);
}

TEST(JpegLimits, FilesOfMoreScansThanTheLimitAreRefused) {
    const TLimitsRestorer restore;
    const TRgbImage image = GradientImage(24, 16);
    const std::vector<uint8_t> many = EncodeJpeg(image, TJpegKind::ManyScans);
    // Guards the premise: with fewer scans than the default limit, the refusal below could not be
    // expected.
    EXPECT_GT(ManyScansCount, TJpegLimits::DefaultMaxScans);
    EXPECT_EQ(DecodeFailure(many), "JPEG file has more than 500 scans, the most this program decodes");

    // The limit is inclusive: a file with exactly that many scans decodes, and one less refuses
    // it.
    TJpegLimits::SetMaxScans(ManyScansCount);
    EXPECT_EQ(DecodeBytes(many).Rgb, DecodePlain(many).Rgb);
    TJpegLimits::SetMaxScans(ManyScansCount - 1);
    EXPECT_EQ(DecodeFailure(many), "JPEG file has more than " + std::to_string(ManyScansCount - 1) +
                                       " scans, the most this program decodes");
    EXPECT_THROW(TJpegLimits::SetMaxScans(0), ERangeError);
}

TEST(JpegSource, CmykAndYcckFilesGiveTheirColours) {
    struct Ink {
        uint8_t cmyk[4];
        uint8_t rgb[3];
    };
    // Inks are given with 0 for none and 255 for full. Each colour is (255 - ink) * (255 - black)
    // / 255; for the last row that is 255 * 191 / 255 = 191, 127 * 191 / 255 = 95 and 0.
    const Ink inks[] = {
        {{255, 0, 0, 0}, {0, 255, 255}},      // cyan
        {{0, 255, 0, 0}, {255, 0, 255}},      // magenta
        {{0, 0, 255, 0}, {255, 255, 0}},      // yellow
        {{0, 0, 0, 255}, {0, 0, 0}},          // black
        {{0, 0, 0, 0}, {255, 255, 255}},      // paper
        {{0, 128, 255, 64}, {191, 95, 0}},    // orange, darkened
    };
    for (TCmykKind kind : {TCmykKind::Plain, TCmykKind::AdobeInverted, TCmykKind::AdobeYcck}) {
        for (const Ink& ink : inks) {
            // The same ink goes in for each kind of file, so inverted storage and the YCCK
            // transform both have to cancel out on the way back.
            const TRgbImage image = DecodeBytes(EncodeCmykJpeg(16, 16, ink.cmyk, kind));
            ASSERT_EQ(image.Width, 16);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(image.At(7, 7)[c], ink.rgb[c], 4)
                    << "kind " << static_cast<int>(kind) << " ink " << int(ink.cmyk[0]) << "," << int(ink.cmyk[1]) << ","
                    << int(ink.cmyk[2]) << "," << int(ink.cmyk[3]) << " channel " << c;
            }
        }
    }
}

TEST(JpegSource, StreamExceptionsCrossTheLibraryUnchanged) {
    // A stream that throws instead of reporting a count: its own exception reaches
    // the caller, no library line is written, and nothing leaks (the sanitizer
    // build checks that).
    const std::vector<uint8_t> jpeg = EncodeJpeg(TexturedImage(300, 200), TJpegKind::Progressive);
    // The file has to be longer than one block, or the second case would not reach the read that
    // is meant to throw.
    ASSERT_GT(jpeg.size(), 10240u);
    for (int64_t after : {0, 10240}) {
        TProbeStream stream(jpeg);
        stream.ThrowAfter = after;
        const std::string out = CaptureStdout([&] { EXPECT_THROW(DecodeStream(stream), EReadError) << after; });
        EXPECT_EQ(out, "");
    }
}

// ---------------------------------------------------------------- encoding

TEST(JpegDestination, WritesTheSameBytesAsLibjpegFromRgb) {
    // The writer hands libjpeg blue, green, red rows; the file must be the one the
    // documented settings give from RGB input.
    const TRgbImage image = GradientImage(77, 45);
    TProbeStream stream;
    EncodeThroughWriter(image, stream);
    EXPECT_EQ(stream.Bytes(), EncodeLikeSaved(image));
}

TEST(JpegDestination, WritesFullBlocksThenTheRest) {
    const TRgbImage image = TexturedImage(400, 300);
    TProbeStream stream;
    EncodeThroughWriter(image, stream);
    const auto size = static_cast<int32_t>(stream.Size());
    ASSERT_GT(size, 10240);
    // A file of 25000 bytes, for example, has to arrive as 10240, 10240 and 4520. The remainder is
    // added only when there is one, so a write of zero bytes would count as a difference.
    std::vector<int32_t> expected(static_cast<size_t>(size / 10240), 10240);
    if (size % 10240) expected.push_back(size % 10240);
    EXPECT_EQ(stream.Writes, expected);
}

TEST(JpegDestination, OutputOfWholeBlocksEndsWithoutAPartialWrite) {
    // Measure the file once, then pad it with a comment to a multiple of 10240 bytes.
    const TRgbImage image = GradientImage(100, 80);
    TProbeStream probe;
    EncodeThroughWriter(image, probe);
    const int64_t plain = probe.Size();
    // A comment costs four bytes beside its text, two for the marker and two for the length. The
    // sum is rounded up to a full block and one more is added: 3000 bytes give a target of 20480
    // and a text of 17476. The text stays below two blocks and so fits a single marker.
    const int64_t target = (plain + 4 + 10239) / 10240 * 10240 + 10240;
    const std::vector<uint8_t> comment(static_cast<size_t>(target - plain - 4), 'x');

    TProbeStream stream;
    EncodeThroughWriter(image, stream, [&](TJpegWriter& writer) { writer.WriteMarker(JPEG_COM, comment); });
    // Holds because the same picture encodes to the same bytes as in the measuring run, with just
    // the comment added.
    ASSERT_EQ(stream.Size() % 10240, 0);
    EXPECT_EQ(stream.Writes, std::vector<int32_t>(static_cast<size_t>(stream.Size() / 10240), 10240));
    EXPECT_EQ(DecodeBytes(stream.Bytes()).Rgb, DecodePlain(stream.Bytes()).Rgb);
}

// The stream's own error ends the encoding, once: nothing of libjpeg's is
// printed beside it.
TEST(JpegDestination, AStreamRefusingBytesIsFatal) {
    const TRgbImage large = TexturedImage(400, 300);  // more than two blocks
    const TRgbImage small = GradientImage(20, 20);    // only the final part
    struct Case {
        const char* name;
        // A reference, so large and small have to stay alive for the whole loop.
        const TRgbImage& image;
        int64_t accept;
    };
    for (const Case& c : {Case{"nothing of a full block", large, 0}, Case{"part of a full block", large, 5000},
                          Case{"part of the second block", large, 15000}, Case{"nothing of the rest", small, 0},
                          Case{"part of the rest", small, 100}}) {
        TProbeStream stream;
        // Counts over the whole stream and not for each write: 15000 lets the first block through
        // and 4760 bytes of the second.
        stream.AcceptLimit = c.accept;
        const std::string out = CaptureStdout([&] {
            try {
                EncodeThroughWriter(c.image, stream);
                ADD_FAILURE() << c.name;
            } catch (const EWriteError& e) {
                EXPECT_EQ(e.Message(), "Stream write error") << c.name;
            }
        });
        EXPECT_EQ(out, "") << c.name;
    }
}

TEST(JpegDestination, StreamExceptionsCrossTheLibraryUnchanged) {
    // With 0 the first write throws, with 10240 the second, after one block has gone through. The
    // exception must come out with its own type both times, and with no library message printed.
    for (int64_t after : {0, 10240}) {
        TProbeStream stream;
        stream.ThrowAfter = after;
        const std::string out =
            CaptureStdout([&] { EXPECT_THROW(EncodeThroughWriter(TexturedImage(400, 300), stream), EWriteError); });
        EXPECT_EQ(out, "");
    }
}

}  // namespace
