#pragma once
// Fixtures for the JPEG tests: images made in code, encoded with plain libjpeg
// (independent of the adapters under test), a plain reference decoder, and
// streams that misbehave in controlled ways.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/BitmapImage.h"

struct jpeg_decompress_struct;
namespace quenlix {
class TBitmap;
}

using namespace quenlix;

// Pixels top-down, 3 bytes each: red, green, blue.
struct TRgbImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Rgb;

    const uint8_t* At(int32_t x, int32_t y) const { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
    uint8_t* At(int32_t x, int32_t y) { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
};

// A bitmap's pixels as red, green, blue.
TRgbImage RgbOf(const TBitmap& Bitmap);
// The mean difference of two images' samples (1e9 when their sizes differ).
double MeanAbsoluteError(const TRgbImage& A, const TRgbImage& B);

// Widths 1 to 17 (every row padding, the row converters' tails) with heights
// around the 8-row blocks the JPEG code moves rows in.
std::vector<std::pair<int32_t, int32_t>> SmallSizes();

// A smooth colour gradient (compresses well, survives JPEG within a few levels).
TRgbImage GradientImage(int32_t Width, int32_t Height);
// A gradient with fixed pseudo-random grain: compresses like a photograph.
TRgbImage TexturedImage(int32_t Width, int32_t Height);
// One colour everywhere.
TRgbImage FlatImage(int32_t Width, int32_t Height, uint8_t Red, uint8_t Green, uint8_t Blue);

// ManyScans: one gray component, progressive, each AC coefficient in a scan of
// its own and refined bit by bit (ManyScansCount scans in all).
enum class TJpegKind { Baseline, Progressive, Gray, ManyScans };
constexpr int ManyScansCount = 1 + 63 * 11;
// Encodes with libjpeg (quality 90, a JFIF file from RGB input, or one component).
std::vector<uint8_t> EncodeJpeg(const TRgbImage& Image, TJpegKind Kind = TJpegKind::Baseline);
// YCbCr at quality 90 with the luma sampled H x V times as densely as the chroma.
std::vector<uint8_t> EncodeSampledJpeg(const TRgbImage& Image, int H, int V, bool Progressive);

enum class TCmykKind { Plain, AdobeInverted, AdobeYcck };
// Four-component files: plain CMYK without an Adobe marker, Adobe's inverted CMYK,
// or Adobe's inverted YCCK. Every pixel gets the ink values C, M, Y, K (0 to 255,
// 255 full ink).
std::vector<uint8_t> EncodeCmykJpeg(int32_t Width, int32_t Height, const uint8_t Ink[4], TCmykKind Kind);

// Four-component file from per-pixel samples (4 bytes a pixel, top-down, stored
// as given), with or without an Adobe marker.
std::vector<uint8_t> EncodeCmykSamples(int32_t Width, int32_t Height, const std::vector<uint8_t>& Samples,
                                       bool AdobeMarker);
// Decodes a four-component file into its samples as stored (4 bytes a pixel).
std::vector<uint8_t> DecodeCmykSamples(const std::vector<uint8_t>& Jpeg);

// A file of Components components of unknown colour space.
std::vector<uint8_t> EncodeComponentsJpeg(int32_t Width, int32_t Height, int Components);

// Encodes with plain libjpeg and the settings TJPEGBitmap saves with (quality 85
// with baseline tables, optimised Huffman tables, islow DCT, no smoothing).
std::vector<uint8_t> EncodeLikeSaved(const TRgbImage& Image);

// Reads Jpeg's header with plain libjpeg and hands the decompressor to Inspect.
void InspectHeader(const std::vector<uint8_t>& Jpeg, const std::function<void(const jpeg_decompress_struct&)>& Inspect);

// Decodes with plain libjpeg into RGB (gray replicated), reduced to 1/Denominator.
TRgbImage DecodePlain(const std::vector<uint8_t>& Jpeg, int Denominator = 1, bool BlockSmoothing = true);

// Decodes all of Stream through TJpegReader into RGB (CMYK files converted by
// the reader), reduced to 1/Denominator.
TRgbImage DecodeStream(TStream& Stream, int Denominator = 1, bool BlockSmoothing = true);

// The pixel bytes (X bytes included, row padding left out) of a bitmap of Format made
// from Image the way the pixel access buffer writes one back: a bottom-up 24-bit
// DIB written with SetDIBits.
std::vector<uint8_t> ImageBytesThroughDib(const TRgbImage& Image, TPixelFormat Format);
std::vector<uint8_t> ImageBytes(const TBitmapImage& Image);  // the same, of an image

// Offset of the first byte after the first scan's entropy-coded data (where the
// end-of-image marker or the next marker starts).
size_t EndOfFirstScan(const std::vector<uint8_t>& Jpeg);

// Inserts a COM marker with the given length field and payload right after SOI.
std::vector<uint8_t> WithComment(const std::vector<uint8_t>& Jpeg, uint16_t LengthField,
                                 const std::vector<uint8_t>& Payload);

// Inserts a marker segment (APPn and the like) with the given contents right after SOI.
std::vector<uint8_t> WithSegment(const std::vector<uint8_t>& Jpeg, int Marker, const std::vector<uint8_t>& Contents);

// Inserts an APP1 segment (as a camera's EXIF block) of PayloadBytes right after
// SOI. The payload looks like markers, so a skip that goes wrong breaks the decode.
std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& Jpeg, size_t PayloadBytes);

// Overwrites the frame size of the first frame header.
void SetFrameSize(std::vector<uint8_t>& Jpeg, uint16_t Width, uint16_t Height);

// Inserts Profile's APP2 segments, in order, right after SOI.
std::vector<uint8_t> WithICCProfile(const std::vector<uint8_t>& Jpeg, const std::vector<uint8_t>& Profile);

// Data that decodes fully but is broken after the scan: a second frame header
// before the end of the image, which libjpeg only meets in jpeg_finish_decompress.
std::vector<uint8_t> WithSecondFrameAfterScan(const std::vector<uint8_t>& Jpeg);

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes);
std::vector<uint8_t> ReadFile(const std::string& Path);
// A fresh directory under the system's temporary directory, removed with the object.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    std::string Path(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

// A memory stream that records the size of every Write and Read call and can be
// told to take only so many bytes in all, or to throw once so many bytes passed.
class TProbeStream : public TMemoryStream {
public:
    TProbeStream() = default;
    // Holds Bytes, positioned at the start.
    explicit TProbeStream(const std::vector<uint8_t>& Bytes);

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;

    std::vector<int32_t> Writes;
    std::vector<int32_t> Reads;
    int64_t AcceptLimit = -1;  // bytes Write takes in all; -1: no limit
    int64_t ThrowAfter = -1;   // bytes after which Read and Write throw; -1: never
    std::function<void()> OnRead;

private:
    int64_t FMoved = 0;
};

// Runs Action with standard output captured and returns what it wrote.
std::string CaptureStdout(const std::function<void()>& Action);
