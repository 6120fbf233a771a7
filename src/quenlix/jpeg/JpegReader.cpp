#include "quenlix/jpeg/JpegReader.h"

#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/graphics/BitmapImage.h"
#include "quenlix/jpeg/JpegCommentMarker.h"
#include "quenlix/jpeg/JpegStreamSource.h"

namespace {

constexpr int32_t MaxRowsPerCall = 8;

}  // namespace

TJpegReader::TJpegReader(TStream& Stream) {
    Create();
    FError.Call([&] { jpeg_stream_src(&FInfo, Stream); });
}

TJpegReader::TJpegReader(FILE* File) {
    Create();
    FError.Call([&] { jpeg_stdio_src(&FInfo, File); });
}

TJpegReader::~TJpegReader() {
    // Also after a fatal error, which already destroyed it: destroying twice is safe.
    jpeg_destroy_decompress(&FInfo);
}

void TJpegReader::Create() {
    FInfo.err = &FError.pub;
    FError.Call([&] {
        jpeg_create_decompress(&FInfo);
        jpeg_set_marker_processor(&FInfo, JPEG_COM, process_comment_marker);
    });
}

void TJpegReader::ReadHeader() {
    FError.Call([&] { jpeg_read_header(&FInfo, TRUE); });

    const int64_t width = FInfo.image_width;
    const int64_t height = FInfo.image_height;
    if (width > TBitmapImage::MaxDimension || height > TBitmapImage::MaxDimension ||
        width * height > TBitmapImage::MaxPixels) {
        throw EJPEGError("JPEG image too large: " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels");
    }
    switch (FInfo.out_color_space) {
        case JCS_GRAYSCALE:
        case JCS_RGB:
            // libjpeg-turbo writes blue, green, red itself, straight into the rows.
            FInfo.out_color_space = JCS_EXT_BGR;
            FConvertCMYK = false;
            break;
        case JCS_CMYK:  // CMYK and YCCK files; the library turns YCCK into CMYK
            FConvertCMYK = true;
            break;
        default:
            throw EJPEGError("Unsupported JPEG colour format: " + std::to_string(FInfo.num_components) +
                             " components");
    }
}

void TJpegReader::SetScale(int Denominator, bool BlockSmoothing) {
    FInfo.scale_num = 1;
    FInfo.scale_denom = static_cast<unsigned>(Denominator);
    FInfo.do_block_smoothing = BlockSmoothing ? TRUE : FALSE;
}

void TJpegReader::SetFourBytesPerPixel() {
    FPixelBytes = 4;
    // libjpeg-turbo writes 0xFF after blue, green, red; ReadRows clears it.
    if (!FConvertCMYK) FInfo.out_color_space = JCS_EXT_BGRX;
}

void TJpegReader::Start() {
    FError.Call([&] {
        jpeg_start_decompress(&FInfo);
        if (FConvertCMYK) {
            FSamples = (*FInfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&FInfo), JPOOL_IMAGE,
                                                  FInfo.output_width * FInfo.output_components, MaxRowsPerCall);
        }
    });
}

int32_t TJpegReader::ReadRows(uint8_t* const* Rows, int32_t Count) {
    if (Count > MaxRowsPerCall) Count = MaxRowsPerCall;
    JDIMENSION got = 0;
    if (!FConvertCMYK) {
        auto rows = const_cast<JSAMPARRAY>(Rows);
        FError.Call([&] { got = jpeg_read_scanlines(&FInfo, rows, static_cast<JDIMENSION>(Count)); });
        if (FPixelBytes == 4) ClearFourthBytes(Rows, static_cast<int32_t>(got));
        return static_cast<int32_t>(got);
    }
    FError.Call([&] { got = jpeg_read_scanlines(&FInfo, FSamples, static_cast<JDIMENSION>(Count)); });
    ConvertCMYKRows(Rows, static_cast<int32_t>(got));
    return static_cast<int32_t>(got);
}

// Adobe writes CMYK inverted (0 is full ink); other writers store plain CMYK.
// Either way the light left is (1 - c)(1 - k) of each colour.
void TJpegReader::ConvertCMYKRows(uint8_t* const* Rows, int32_t Count) {
    const bool inverted = FInfo.saw_Adobe_marker;
    const int32_t width = OutputWidth();
    for (int32_t i = 0; i < Count; ++i) {
        const JSAMPLE* cmyk = FSamples[i];
        uint8_t* out = Rows[i];
        for (int32_t x = 0; x < width; ++x, cmyk += 4, out += FPixelBytes) {
            unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            out[0] = static_cast<uint8_t>((y * k + 127) / 255);
            out[1] = static_cast<uint8_t>((m * k + 127) / 255);
            out[2] = static_cast<uint8_t>((c * k + 127) / 255);
            if (FPixelBytes == 4) out[3] = 0;
        }
    }
}

// Four pixels at a time where SSE2 is there (always on x86-64), whole pixels as
// 32-bit words otherwise.
static_assert(std::endian::native == std::endian::little);  // the fourth byte is the high one
void TJpegReader::ClearFourthBytes(uint8_t* const* Rows, int32_t Count) {
    const int32_t width = OutputWidth();
    for (int32_t i = 0; i < Count; ++i) {
        uint8_t* row = Rows[i];
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= width; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(row + 4 * x);
            _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), keep));
        }
#endif
        for (; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            pixel &= 0x00FFFFFFu;
            std::memcpy(row + 4 * x, &pixel, 4);
        }
    }
}

void TJpegReader::Finish() {
    FError.Call([&] { jpeg_finish_decompress(&FInfo); });
}

int TJpegReader::ReductionFor(int ScaleRatio) {
    for (int d : {8, 4, 2}) {
        if (d * ScaleRatio <= 100) return d;
    }
    return 1;
}
