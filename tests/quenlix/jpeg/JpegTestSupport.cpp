/*
 * Builds JPEG byte vectors from generated images, decodes them again with plain libjpeg or with
 * TJpegReader, and edits their marker segments to make unusual input. The encoders pass their
 * settings and a row source to Compress, while the reference decoders share TPlainDecompress, so
 * both sides of a comparison can be made from the same TRgbImage. The segment helpers take a
 * finished JPEG and splice bytes in after its two-byte start marker or after its first scan,
 * without encoding again. TProbeStream logs the sizes asked of it and can fail or accept less
 * after a set number of bytes. The remaining helpers handle files, a temporary directory and
 * captured standard output.
 */
#include "JpegTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/metadata/ICCProfileChunks.h"

using namespace quenlix;

namespace {

// Plain libjpeg with its own error routine (which ends the process): the fixtures
// are always valid, and this code must not depend on the adapters under test.
std::vector<uint8_t> Compress(int32_t Width, int32_t Height, int Components, J_COLOR_SPACE In,
                              const std::function<void(jpeg_compress_struct&)>& Configure,
                              const std::function<void(int32_t, uint8_t*)>& FillRow) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer libjpeg allocates the output itself and enlarges it as needed; out and
    // outSize are brought up to date when compression finishes.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(Width);
    cinfo.image_height = static_cast<JDIMENSION>(Height);
    cinfo.input_components = Components;
    cinfo.in_color_space = In;
    // Derives the defaults from in_color_space, so the input fields above have to be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    // Runs after the defaults, which would otherwise overwrite its choices, and before
    // jpeg_start_compress, which fixes them. A Configure that sets the quality again therefore
    // replaces the 90.
    if (Configure) Configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row buffer serves the whole image, so FillRow has to write all Width * Components bytes
    // on each call or samples of the previous row remain.
    std::vector<uint8_t> row(static_cast<size_t>(Width) * Components);
    while (cinfo.next_scanline < cinfo.image_height) {
        FillRow(static_cast<int32_t>(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied after jpeg_finish_compress, which flushes the last bytes and sets the final outSize.
    std::vector<uint8_t> result(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    // The memory destination leaves its buffer to the caller, and jpeg_destroy_compress does not
    // release it.
    std::free(out);
    return result;
}

// Plain libjpeg reading Jpeg from memory, with its header read; destroyed with
// the object. Its error routine, as Compress's, ends the process.
class TPlainDecompress {
public:
    // Jpeg must outlive this object: jpeg_mem_src keeps a pointer into the vector and the decoders
    // go on reading from it. On return the header is known but decompression has not started, so
    // callers can still change the output settings in Info.
    explicit TPlainDecompress(const std::vector<uint8_t>& Jpeg) {
        Info.err = jpeg_std_error(&FErrors);
        jpeg_create_decompress(&Info);
        jpeg_mem_src(&Info, Jpeg.data(), static_cast<unsigned long>(Jpeg.size()));
        jpeg_read_header(&Info, TRUE);
    }
    ~TPlainDecompress() { jpeg_destroy_decompress(&Info); }
    // A copy would have an Info.err pointing into the other object, and both destructors would
    // release the same libjpeg memory.
    TPlainDecompress(const TPlainDecompress&) = delete;
    TPlainDecompress& operator=(const TPlainDecompress&) = delete;

    jpeg_decompress_struct Info{};

private:
    jpeg_error_mgr FErrors{};
};

}  // namespace

// Gives 17 sizes, widths 1 to 17, on both sides of the 8 and 16 pixel block edges. The height
// comes from width % 5: width 8 takes heights[3] = 9, width 16 takes heights[1] = 7 and width 5
// takes heights[0] = 1.
std::vector<std::pair<int32_t, int32_t>> SmallSizes() {
    const int32_t heights[] = {1, 7, 8, 9, 17};
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (int32_t width = 1; width <= 17; ++width) sizes.emplace_back(width, heights[width % 5]);
    return sizes;
}

// Red rises from 40 to 200 across the width and green does so down the height, while blue falls
// from 200 and stays above 120. All samples thus lie in 40 to 200, which leaves TexturedImage room
// for its noise.
TRgbImage GradientImage(int32_t Width, int32_t Height) {
    TRgbImage image{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 3)};
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * Width + x) * 3];
            // A width of 1 would divide by zero, so the divisor is then 1 and the single column
            // gets 40. The same holds for a height of 1 below.
            p[0] = static_cast<uint8_t>(40 + 160 * x / (Width > 1 ? Width - 1 : 1));
            p[1] = static_cast<uint8_t>(40 + 160 * y / (Height > 1 ? Height - 1 : 1));
            p[2] = static_cast<uint8_t>(200 - 80 * (x + y) / (Width + Height));
        }
    }
    return image;
}

// Adds noise from a xorshift generator with a fixed nonzero seed, so equal sizes give equal images
// on each run.
TRgbImage TexturedImage(int32_t Width, int32_t Height) {
    TRgbImage image = GradientImage(Width, Height);
    uint32_t state = 2463534242u;
    for (uint8_t& sample : image.Rgb) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // state % 41 is 0 to 40, which makes the shift -20 to 20. Applied to the gradient's 40 to
        // 200 this gives 20 to 220, so the cast does not wrap.
        sample = static_cast<uint8_t>(sample + (state % 41) - 20);
    }
    return image;
}

TRgbImage FlatImage(int32_t Width, int32_t Height, uint8_t Red, uint8_t Green, uint8_t Blue) {
    TRgbImage image{Width, Height, {}};
    for (int64_t i = 0; i < int64_t{Width} * Height; ++i) image.Rgb.insert(image.Rgb.end(), {Red, Green, Blue});
    return image;
}

// GetRGB is read as red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; bits above these
// are dropped.
TRgbImage RgbOf(const TBitmap& Bitmap) {
    TRgbImage image{Bitmap.Width(), Bitmap.Height(), {}};
    for (int32_t y = 0; y < image.Height; ++y) {
        for (int32_t x = 0; x < image.Width; ++x) {
            const uint32_t rgb = Bitmap.Image()->GetRGB(x, y);
            image.Rgb.insert(image.Rgb.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                               static_cast<uint8_t>(rgb)});
        }
    }
    return image;
}

// Averages over samples, not pixels: a difference of 3 in one channel of each pixel gives 1.0.
// Images of different size return 1e9, so a check against any sensible tolerance fails without
// reading past the shorter vector.
double MeanAbsoluteError(const TRgbImage& A, const TRgbImage& B) {
    if (A.Width != B.Width || A.Height != B.Height) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < A.Rgb.size(); ++i) sum += std::abs(A.Rgb[i] - B.Rgb[i]);
    return sum / static_cast<double>(A.Rgb.size());
}

// H and V apply to the first component, luma after libjpeg's default change from RGB to YCbCr; the
// two chroma components keep factor 1. So 2 and 2 halve the chroma in both directions, 2 and 1
// halve it across, and 1 and 1 keep it whole.
std::vector<uint8_t> EncodeSampledJpeg(const TRgbImage& Image, int H, int V, bool Progressive) {
    return Compress(
        Image.Width, Image.Height, 3, JCS_RGB,
        [H, V, Progressive](jpeg_compress_struct& cinfo) {
            cinfo.comp_info[0].h_samp_factor = H;
            cinfo.comp_info[0].v_samp_factor = V;
            if (Progressive) jpeg_simple_progression(&cinfo);
        },
        [&](int32_t y, uint8_t* row) { std::memcpy(row, Image.At(0, y), static_cast<size_t>(Image.Width) * 3); });
}

// Gray and ManyScans are written with one component, the others with three. The scan script below
// refers to component 0 alone, which is why ManyScans has to be gray.
std::vector<uint8_t> EncodeJpeg(const TRgbImage& Image, TJpegKind Kind) {
    const bool gray = Kind == TJpegKind::Gray || Kind == TJpegKind::ManyScans;
    // The scan script must outlive the compression.
    std::vector<jpeg_scan_info> scans;
    if (Kind == TJpegKind::ManyScans) {
        // The fields are the component count, the component indexes, the first and last
        // coefficient, and the previous and current bit position. This first scan sends the DC
        // coefficient in full, as progressive mode needs it before any AC scan.
        scans.push_back({1, {0}, 0, 0, 0, 0});
        for (int k = 1; k < 64; ++k) {
            // Each AC coefficient k starts at bit position 10 and is refined one bit at a time
            // down to 0, each scan naming the position the previous one ended at. That is 11 scans
            // for each of 63 coefficients, plus the DC scan: 694, which ManyScansCount must match.
            scans.push_back({1, {0}, k, k, 0, 10});
            for (int al = 9; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
        }
        EXPECT_EQ(static_cast<int>(scans.size()), ManyScansCount);
    }
    return Compress(
        Image.Width, Image.Height, gray ? 1 : 3, gray ? JCS_GRAYSCALE : JCS_RGB,
        [Kind, &scans](jpeg_compress_struct& cinfo) {
            if (Kind == TJpegKind::Progressive) jpeg_simple_progression(&cinfo);
            if (Kind == TJpegKind::ManyScans) {
                cinfo.scan_info = scans.data();
                cinfo.num_scans = static_cast<int>(scans.size());
            }
        },
        [&](int32_t y, uint8_t* row) {
            for (int32_t x = 0; x < Image.Width; ++x) {
                const uint8_t* p = Image.At(x, y);
                // Integer weights of 3, 5 and 2 tenths: the pixel (40, 40, 200) becomes (120 + 200
                // + 400) / 10 = 72.
                if (gray) row[x] = static_cast<uint8_t>((p[0] * 3 + p[1] * 5 + p[2] * 2) / 10);
                else std::memcpy(row + 3 * x, p, 3);
            }
        });
}

// Ink holds the four channel values of one flat colour. Both Adobe kinds store them inverted, so
// an ink of 200 is written as 55; Plain stores 200 and has no Adobe marker.
std::vector<uint8_t> EncodeCmykJpeg(int32_t Width, int32_t Height, const uint8_t Ink[4], TCmykKind Kind) {
    const bool inverted = Kind != TCmykKind::Plain;
    return Compress(
        Width, Height, 4, JCS_CMYK,
        [Kind](jpeg_compress_struct& cinfo) {
            if (Kind == TCmykKind::AdobeYcck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
            // libjpeg turns the Adobe marker on for CMYK and YCCK output, so Plain has to clear
            // it, and this must come after jpeg_set_colorspace, which would set it again.
            cinfo.write_Adobe_marker = Kind != TCmykKind::Plain;
        },
        [&](int32_t, uint8_t* row) {
            for (int32_t x = 0; x < Width; ++x) {
                for (int c = 0; c < 4; ++c) row[4 * x + c] = inverted ? static_cast<uint8_t>(255 - Ink[c]) : Ink[c];
            }
        });
}

// Samples must hold Width * Height * 4 bytes, row by row. They are passed on as given, with no
// inversion, whether or not the marker is written.
std::vector<uint8_t> EncodeCmykSamples(int32_t Width, int32_t Height, const std::vector<uint8_t>& Samples,
                                       bool AdobeMarker) {
    return Compress(
        Width, Height, 4, JCS_CMYK, [AdobeMarker](jpeg_compress_struct& cinfo) { cinfo.write_Adobe_marker = AdobeMarker; },
        [&](int32_t y, uint8_t* row) {
            std::memcpy(row, &Samples[static_cast<size_t>(y) * Width * 4], static_cast<size_t>(Width) * 4);
        });
}

// Returns the samples with the polarity they were stored in: libjpeg turns YCCK into CMYK but does
// not undo the inversion of Adobe files. The JPEG must have four components, as libjpeg has no
// conversion to CMYK from fewer and its error routine would end the process.
std::vector<uint8_t> DecodeCmykSamples(const std::vector<uint8_t>& Jpeg) {
    TPlainDecompress plain(Jpeg);
    jpeg_decompress_struct& cinfo = plain.Info;
    // Has to follow the header, which sets a default output space, and precede
    // jpeg_start_decompress, which sets up the conversion.
    cinfo.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 4;
    std::vector<uint8_t> samples(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {&samples[cinfo.output_scanline * rowBytes]};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return samples;
}

// With JCS_UNKNOWN libjpeg converts no colours and writes neither a JFIF nor an Adobe marker, so a
// reader has just the component count and ids to go by. The samples count up along the row and
// wrap at 256.
std::vector<uint8_t> EncodeComponentsJpeg(int32_t Width, int32_t Height, int Components) {
    return Compress(
        Width, Height, Components, JCS_UNKNOWN,
        [](jpeg_compress_struct& cinfo) { jpeg_set_colorspace(&cinfo, JCS_UNKNOWN); },
        [&](int32_t y, uint8_t* row) {
            for (int32_t i = 0; i < Width * Components; ++i) row[i] = static_cast<uint8_t>(i + y);
        });
}

std::vector<uint8_t> EncodeLikeSaved(const TRgbImage& Image) {
    return Compress(
        Image.Width, Image.Height, 3, JCS_RGB,
        [](jpeg_compress_struct& cinfo) {
            // Replaces the quality of 90 that Compress has already set; the tables are rebuilt
            // from 85.
            jpeg_set_quality(&cinfo, 85, TRUE);
            cinfo.smoothing_factor = 0;
            cinfo.dct_method = JDCT_ISLOW;
            cinfo.optimize_coding = TRUE;
        },
        [&](int32_t y, uint8_t* row) { std::memcpy(row, Image.At(0, y), static_cast<size_t>(Image.Width) * 3); });
}

// The structure belongs to a local object, so Inspect must not keep a reference to it or to
// anything it points at. Decompression has not started, so fields computed at the start, such as
// the output size, are not filled in.
void InspectHeader(const std::vector<uint8_t>& Jpeg, const std::function<void(const jpeg_decompress_struct&)>& Inspect) {
    const TPlainDecompress plain(Jpeg);
    Inspect(plain.Info);
}

// Reference decoding to RGB for JPEGs that decode to one or three components; a gray sample is
// repeated in all three channels. Scaling rounds the size up, so a width of 17 at a Denominator of
// 8 gives 3, and the image is sized from libjpeg's output fields after the start.
TRgbImage DecodePlain(const std::vector<uint8_t>& Jpeg, int Denominator, bool BlockSmoothing) {
    TPlainDecompress plain(Jpeg);
    jpeg_decompress_struct& cinfo = plain.Info;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(Denominator);
    cinfo.do_block_smoothing = BlockSmoothing;
    jpeg_start_decompress(&cinfo);
    TRgbImage image{static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height), {}};
    image.Rgb.resize(static_cast<size_t>(image.Width) * image.Height * 3);
    std::vector<uint8_t> row(static_cast<size_t>(image.Width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        const auto y = static_cast<int32_t>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int32_t x = 0; x < image.Width; ++x) {
            uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * image.Width + x) * 3];
            if (cinfo.output_components == 1) p[0] = p[1] = p[2] = row[x];
            else std::memcpy(p, &row[3 * x], 3);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return image;
}

// Same result layout as DecodePlain, but through TJpegReader, so the two can be compared. The
// scale is set between reading the header and Start, and the output size is read after Start.
TRgbImage DecodeStream(TStream& Stream, int Denominator, bool BlockSmoothing) {
    TJpegReader reader(Stream);
    reader.ReadHeader();
    reader.SetScale(Denominator, BlockSmoothing);
    reader.Start();
    TRgbImage image{reader.OutputWidth(), reader.OutputHeight(), {}};
    image.Rgb.resize(static_cast<size_t>(image.Width) * image.Height * 3);
    std::vector<uint8_t> bgr(image.Rgb.size());
    int32_t y = 0;
    while (reader.RowsLeft()) {
        uint8_t* rows[8];
        // Supplies eight valid pointers even near the bottom, where the spare ones repeat the last
        // row. With a height of 17 and y = 16 all eight point to row 16, and the count passed
        // below is 1.
        for (int i = 0; i < 8; ++i) rows[i] = &bgr[static_cast<size_t>(std::min(y + i, image.Height - 1)) * image.Width * 3];
        y += reader.ReadRows(rows, std::min(8, image.Height - y));
    }
    reader.Finish();
    for (size_t i = 0; i < bgr.size(); i += 3) {
        // The reader's rows are taken as blue, green, red, so the outer two channels change
        // places.
        image.Rgb[i] = bgr[i + 2];
        image.Rgb[i + 1] = bgr[i + 1];
        image.Rgb[i + 2] = bgr[i];
    }
    return image;
}

// Lets SetDIBits convert the image from a 24-bit DIB to Format and returns the resulting pixel
// bytes, which gives a reference for code that writes such bitmaps directly.
std::vector<uint8_t> ImageBytesThroughDib(const TRgbImage& Image, TPixelFormat Format) {
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 and gets 16.
    const size_t stride = (static_cast<size_t>(Image.Width) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> dib(stride * static_cast<size_t>(Image.Height));
    for (int32_t y = 0; y < Image.Height; ++y) {
        // A positive biHeight means bottom-up rows, so the top image row goes last in the buffer.
        uint8_t* row = &dib[stride * static_cast<size_t>(Image.Height - 1 - y)];
        for (int32_t x = 0; x < Image.Width; ++x) {
            const uint8_t* p = Image.At(x, y);
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Image.Width;
    info.bmiHeader.biHeight = Image.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    TBitmap bitmap;
    bitmap.SetPixelFormat(Format);
    bitmap.SetSize(Image.Width, Image.Height);
    SetDIBits(nullptr, bitmap.Handle(), 0, static_cast<UINT>(Image.Height), dib.data(), &info, DIB_RGB_COLORS);
    return ImageBytes(*bitmap.Image());
}

std::vector<uint8_t> ImageBytes(const TBitmapImage& Image) {
    // Bytes holding pixels, rounded up: 9 pixels of 1 bit take 2 bytes. Row padding beyond that is
    // left out, so its contents cannot affect a comparison.
    const size_t used = (static_cast<size_t>(Image.Width()) * Image.BitsPerPixel() + 7) / 8;
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < Image.Height(); ++y) bytes.insert(bytes.end(), Image.ScanLine(y), Image.ScanLine(y) + used);
    return bytes;
}

// Returns the index of the 0xFF that begins the marker after the first scan's data. Starts behind
// the two-byte start marker and hops from segment to segment; the segments must follow one another
// without fill bytes.
size_t EndOfFirstScan(const std::vector<uint8_t>& Jpeg) {
    size_t i = 2;
    while (i + 4 <= Jpeg.size()) {
        const uint8_t marker = Jpeg[i + 1];
        const size_t length = static_cast<size_t>(Jpeg[i + 2]) << 8 | Jpeg[i + 3];
        // The length field counts its own two bytes but not the two of the marker.
        i += 2 + length;
        if (marker == 0xDA) {  // SOS: entropy-coded data up to the next marker
            // Within scan data, 0xFF 0x00 is a stuffed data byte and 0xFF 0xD0 to 0xD7 are restart
            // markers, so neither ends the scan.
            while (i + 1 < Jpeg.size() && !(Jpeg[i] == 0xFF && Jpeg[i + 1] != 0 && (Jpeg[i + 1] < 0xD0 || Jpeg[i + 1] > 0xD7)))
                ++i;
            return i;
        }
    }
    throw std::runtime_error("no scan");
}

// LengthField is written as given and not checked against Payload, so a test can make the two
// disagree. A consistent segment has Payload.size() + 2, for example 5 for three bytes.
std::vector<uint8_t> WithComment(const std::vector<uint8_t>& Jpeg, uint16_t LengthField,
                                 const std::vector<uint8_t>& Payload) {
    std::vector<uint8_t> result(Jpeg.begin(), Jpeg.begin() + 2);
    result.insert(result.end(), {0xFF, 0xFE, static_cast<uint8_t>(LengthField >> 8), static_cast<uint8_t>(LengthField)});
    result.insert(result.end(), Payload.begin(), Payload.end());
    result.insert(result.end(), Jpeg.begin() + 2, Jpeg.end());
    return result;
}

// Unlike WithComment, computes a matching length. The field has 16 bits and includes itself, so
// Contents may hold at most 65533 bytes.
std::vector<uint8_t> WithSegment(const std::vector<uint8_t>& Jpeg, int Marker, const std::vector<uint8_t>& Contents) {
    const size_t length = Contents.size() + 2;
    std::vector<uint8_t> result(Jpeg.begin(), Jpeg.begin() + 2);
    result.insert(result.end(), {0xFF, static_cast<uint8_t>(Marker), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length)});
    result.insert(result.end(), Contents.begin(), Contents.end());
    result.insert(result.end(), Jpeg.begin() + 2, Jpeg.end());
    return result;
}

std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& Jpeg, size_t PayloadBytes) {
    std::vector<uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
    // From index 6 on, even places get 0xFF and odd ones 0xD9, so the payload is full of
    // end-of-image markers. A reader that searches for markers instead of skipping by length would
    // stop here.
    for (size_t i = payload.size(); i < PayloadBytes; ++i) payload.push_back(i % 2 ? 0xD9 : 0xFF);
    // Cuts the six-byte prefix when PayloadBytes is smaller: 4 leaves just the letters.
    payload.resize(PayloadBytes);
    return WithSegment(Jpeg, 0xE1, payload);
}

// Changes the size in the first frame header found and leaves the scan data alone, so the header
// can claim far more or fewer pixels than were encoded. Without a header the test fails and the
// bytes stay as they were.
void SetFrameSize(std::vector<uint8_t>& Jpeg, uint16_t Width, uint16_t Height) {
    for (size_t i = 2; i + 8 < Jpeg.size(); ++i) {
        if (Jpeg[i] == 0xFF && (Jpeg[i + 1] == 0xC0 || Jpeg[i + 1] == 0xC1 || Jpeg[i + 1] == 0xC2)) {
            // After the marker come two length bytes and one precision byte, then the height
            // before the width, high byte first.
            Jpeg[i + 5] = static_cast<uint8_t>(Height >> 8);
            Jpeg[i + 6] = static_cast<uint8_t>(Height);
            Jpeg[i + 7] = static_cast<uint8_t>(Width >> 8);
            Jpeg[i + 8] = static_cast<uint8_t>(Width);
            return;
        }
    }
    ADD_FAILURE() << "no frame header";
}

// Adds just the marker and length to each piece from Split, so everything else in the segment must
// already be in the piece. The pieces keep their order, and if there are none the result equals
// Jpeg.
std::vector<uint8_t> WithICCProfile(const std::vector<uint8_t>& Jpeg, const std::vector<uint8_t>& Profile) {
    std::vector<uint8_t> segments;
    for (const auto& s : TICCProfileChunks::Split(Profile)) {
        const size_t length = s.size() + 2;
        segments.insert(segments.end(), {0xFF, 0xE2, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        segments.insert(segments.end(), s.begin(), s.end());
    }
    // Made in one block: growing a two-byte vector by insert trips a false
    // -Warray-bounds in GCC 12.
    std::vector<uint8_t> result;
    result.reserve(Jpeg.size() + segments.size());
    result.insert(result.end(), Jpeg.begin(), Jpeg.begin() + 2);
    result.insert(result.end(), segments.begin(), segments.end());
    result.insert(result.end(), Jpeg.begin() + 2, Jpeg.end());
    return result;
}

// The new header goes between the first scan's data and the marker that follows it, so a reader
// meets it after decoding has begun.
std::vector<uint8_t> WithSecondFrameAfterScan(const std::vector<uint8_t>& Jpeg) {
    const size_t end = EndOfFirstScan(Jpeg);
    std::vector<uint8_t> result(Jpeg.begin(), Jpeg.begin() + static_cast<ptrdiff_t>(end));
    // SOF0: 8 bits, 8 x 8, one component.
    result.insert(result.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00});
    result.insert(result.end(), Jpeg.begin() + static_cast<ptrdiff_t>(end), Jpeg.end());
    return result;
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + Path);
}

// An empty file gives an empty vector; one that cannot be opened throws.
std::vector<uint8_t> ReadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenlix-jpeg-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
    // pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal there instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(FPath, ignored);
}

// Fills the memory directly and not through Write, so the contents do not show up in Writes or
// count towards the limits.
TProbeStream::TProbeStream(const std::vector<uint8_t>& Bytes) {
    SetSize(static_cast<int64_t>(Bytes.size()));
    if (!Bytes.empty()) std::memcpy(Memory(), Bytes.data(), Bytes.size());
    SetPosition(0);
}

// The request is logged and OnRead runs before the failure check, so a failing read is logged too
// and OnRead can still change ThrowAfter for this call. The limit is compared with the bytes moved
// so far: at 100, reads of 64 succeed twice and the third throws. A negative value turns it off.
int32_t TProbeStream::Read(void* Buffer, int32_t Count) {
    Reads.push_back(Count);
    if (OnRead) OnRead();
    if (ThrowAfter >= 0 && FMoved >= ThrowAfter) throw EReadError("Stream read error");
    const int32_t got = TMemoryStream::Read(Buffer, Count);
    FMoved += got > 0 ? got : 0;
    return got;
}

int32_t TProbeStream::Write(const void* Buffer, int32_t Count) {
    Writes.push_back(Count);
    if (ThrowAfter >= 0 && FMoved >= ThrowAfter) throw EWriteError("Stream write error");
    int32_t take = Count;
    // Shortens the write that crosses the limit: with AcceptLimit 100, writes of 64 take 64, then
    // 36, then 0. The caller sees a short count, not an exception. FMoved is shared with Read, so
    // bytes read count as well.
    if (AcceptLimit >= 0 && FMoved + take > AcceptLimit) take = static_cast<int32_t>(AcceptLimit - FMoved);
    const int32_t put = take > 0 ? TMemoryStream::Write(Buffer, take) : 0;
    FMoved += put;
    return put;
}

std::string CaptureStdout(const std::function<void()>& Action) {
    // Pushes out text buffered earlier, which would otherwise land in the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    try {
        Action();
    } catch (...) {
        // Ends the capture before passing the exception on, dropping its text; googletest allows
        // one stdout capture at a time, so the next one would fail. For the same reason Action
        // must not start its own.
        testing::internal::GetCapturedStdout();
        throw;
    }
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
