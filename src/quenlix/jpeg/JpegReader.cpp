#include "quenlix/jpeg/JpegReader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include <jpeglib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/color/SrgbTransform.h"
#include "quenlix/jpeg/JpegCommentMarker.h"
#include "quenlix/jpeg/JpegErrorManager.h"
#include "quenlix/jpeg/JpegLimits.h"
#include "quenlix/jpeg/JpegMarkerKeeper.h"
#include "quenlix/jpeg/JpegStreamSource.h"

namespace quenlix {

namespace {

constexpr int32_t MaxRowsPerCall = 8;

// The library's progress hook, used to count scans and to report how far the
// decode got.
struct TScanMonitor {
    jpeg_progress_mgr pub;  // first: the library only knows this part
    int32_t maxScans;
    const std::function<void(double)>* report;  // nullptr: nobody listens
};

// The fraction of the decompression done, as libjpeg counts it: a file of
// several scans (progressive) is read whole first, one pass, then its rows are
// put out, a second; a file of one scan is the output pass alone.
double DoneOf(const jpeg_progress_mgr& Progress) {
    if (Progress.total_passes <= 0 || Progress.pass_limit <= 0) return 0;
    const double pass = std::min(1.0, static_cast<double>(Progress.pass_counter) / Progress.pass_limit);
    return (Progress.completed_passes + pass) / Progress.total_passes;
}

// Called by the library between steps of its work: at every new scan, at
// every row of coefficients it reads, at every call for rows.
void MonitorProgress(j_common_ptr cinfo) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
    const auto* monitor = reinterpret_cast<const TScanMonitor*>(cinfo->progress);
    if (info->input_scan_number > monitor->maxScans) {
        char text[JMSG_LENGTH_MAX];
        std::snprintf(text, sizeof text, "JPEG file has more than %d scans, the most this program decodes",
                      static_cast<int>(monitor->maxScans));
        TJpegErrorManager::Fail(cinfo, text);
    }
    if (monitor->report == nullptr) return;
    bool thrown = false;
    try {
        (*monitor->report)(DoneOf(monitor->pub));
    } catch (...) {
        thrown = true;
        TJpegErrorManager::KeepStreamError(cinfo, std::current_exception());
    }
    // Outside the handler, as a stream's failure: the call in progress is abandoned.
    if (thrown) TJpegErrorManager::Abandon(cinfo);
}

}  // namespace

struct TJpegReader::TState {
    TJpegErrorManager error;
    TScanMonitor scanMonitor{};
    jpeg_decompress_struct info{};
    bool convertCMYK = false;
    int pixelBytes = 3;
    JSAMPARRAY samples = nullptr;  // image pool; for CMYK only
    std::unique_ptr<TJpegMarkerKeeper> keeper;
    const TSrgbTransform* rowTransform = nullptr;
    std::function<void(double)> report;

    TState();
    ~TState() {
        // Also after a fatal error, which already destroyed it: destroying twice is safe.
        jpeg_destroy_decompress(&info);
    }
    void ConvertCMYKRows(uint8_t* const* Rows, int32_t Count);
    void ClearFourthBytes(uint8_t* const* Rows, int32_t Count) const;
    int32_t Width() const { return static_cast<int32_t>(info.output_width); }
};

TJpegReader::TState::TState() {
    info.err = error.Library();
    error.Call([&] {
        jpeg_create_decompress(&info);
        SkipJpegComments(&info);
    });
    const size_t memory = TJpegLimits::MaxMemory();
    info.mem->max_memory_to_use = memory > static_cast<size_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(memory);
    scanMonitor.pub.progress_monitor = MonitorProgress;
    scanMonitor.maxScans = TJpegLimits::MaxScans();
    info.progress = &scanMonitor.pub;
}

TJpegReader::TJpegReader(TStream& Stream) : F(std::make_unique<TState>()) {
    F->error.Call([&] { jpeg_stream_src(&F->info, Stream); });
}

TJpegReader::TJpegReader(FILE* File) : F(std::make_unique<TState>()) {
    F->error.Call([&] { jpeg_stdio_src(&F->info, File); });
}

TJpegReader::~TJpegReader() = default;

void TJpegReader::KeepMetadata() {
    if (!F->keeper) F->keeper = std::make_unique<TJpegMarkerKeeper>();
    F->error.Call([&] { F->keeper->Install(&F->info); });
}

TJpegMetadata TJpegReader::Metadata() const { return F->keeper ? F->keeper->Metadata() : TJpegMetadata{}; }

TColorInput TJpegReader::ColorInput() const {
    if (F->convertCMYK) return F->info.saw_Adobe_marker ? TColorInput::CmykInverted : TColorInput::Cmyk;
    return F->info.jpeg_color_space == JCS_GRAYSCALE ? TColorInput::Gray : TColorInput::Rgb;
}

void TJpegReader::SetRowTransform(const TSrgbTransform* Transform) { F->rowTransform = Transform; }

void TJpegReader::SetProgress(std::function<void(double)> Report) {
    F->report = std::move(Report);
    F->scanMonitor.report = F->report ? &F->report : nullptr;
}

void TJpegReader::ReadHeader() {
    jpeg_decompress_struct& info = F->info;
    F->error.Call([&] { jpeg_read_header(&info, TRUE); });

    const int64_t width = info.image_width;
    const int64_t height = info.image_height;
    if (!TPictureLimits::Allows(width, height)) {
        throw EJPEGError("JPEG image too large: " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (" + TPictureLimits::Describe() + ")");
    }
    switch (info.out_color_space) {
        case JCS_GRAYSCALE:
        case JCS_RGB:
            // libjpeg-turbo writes blue, green, red itself, straight into the rows.
            info.out_color_space = JCS_EXT_BGR;
            F->convertCMYK = false;
            break;
        case JCS_CMYK:  // CMYK and YCCK files; the library turns YCCK into CMYK
            F->convertCMYK = true;
            break;
        default:
            throw EJPEGError("Unsupported JPEG colour format: " + std::to_string(info.num_components) +
                             " components");
    }
}

size_t TJpegReader::WholeImageCoefficientBytes() const {
    const jpeg_decompress_struct& info = F->info;
    if (!jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(&info))) return 0;
    // As libjpeg's coefficient controller asks for them: whole sample groups.
    const auto roundUp = [](size_t Value, size_t Step) { return (Value + Step - 1) / Step * Step; };
    size_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        bytes += roundUp(component.width_in_blocks, static_cast<size_t>(component.h_samp_factor)) *
                 roundUp(component.height_in_blocks, static_cast<size_t>(component.v_samp_factor)) * sizeof(JBLOCK);
    }
    return bytes;
}

int64_t TJpegReader::ImageWidth() const { return F->info.image_width; }
int64_t TJpegReader::ImageHeight() const { return F->info.image_height; }
int32_t TJpegReader::OutputWidth() const { return F->Width(); }
int32_t TJpegReader::OutputHeight() const { return static_cast<int32_t>(F->info.output_height); }
bool TJpegReader::RowsLeft() const { return F->info.output_scanline < F->info.output_height; }
long TJpegReader::Warnings() const { return F->error.Warnings(); }

void TJpegReader::SetScale(int Denominator, bool BlockSmoothing) {
    F->info.scale_num = 1;
    F->info.scale_denom = static_cast<unsigned>(Denominator);
    F->info.do_block_smoothing = BlockSmoothing ? TRUE : FALSE;
}

void TJpegReader::SetFourBytesPerPixel() {
    F->pixelBytes = 4;
    // libjpeg-turbo writes 0xFF after blue, green, red; ReadRows clears it.
    if (!F->convertCMYK) F->info.out_color_space = JCS_EXT_BGRX;
}

void TJpegReader::Start() {
    TState& s = *F;
    s.error.Call([&] {
        jpeg_start_decompress(&s.info);
        if (s.convertCMYK) {
            s.samples = (*s.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE,
                                                    s.info.output_width * s.info.output_components, MaxRowsPerCall);
        }
    });
}

int32_t TJpegReader::ReadRows(uint8_t* const* Rows, int32_t Count) {
    TState& s = *F;
    if (Count > MaxRowsPerCall) Count = MaxRowsPerCall;
    JDIMENSION got = 0;
    if (!s.convertCMYK) {
        auto rows = const_cast<JSAMPARRAY>(Rows);
        s.error.Call([&] { got = jpeg_read_scanlines(&s.info, rows, static_cast<JDIMENSION>(Count)); });
        if (s.pixelBytes == 4) s.ClearFourthBytes(Rows, static_cast<int32_t>(got));
        if (s.rowTransform != nullptr) {
            for (JDIMENSION i = 0; i < got; ++i) s.rowTransform->Row(Rows[i], Rows[i], s.Width());
        }
        return static_cast<int32_t>(got);
    }
    s.error.Call([&] { got = jpeg_read_scanlines(&s.info, s.samples, static_cast<JDIMENSION>(Count)); });
    s.ConvertCMYKRows(Rows, static_cast<int32_t>(got));
    return static_cast<int32_t>(got);
}

// Adobe writes CMYK inverted (0 is full ink); other writers store plain CMYK.
// Either way the light left is (1 - c)(1 - k) of each colour.
void TJpegReader::TState::ConvertCMYKRows(uint8_t* const* Rows, int32_t Count) {
    if (rowTransform != nullptr) {
        for (int32_t i = 0; i < Count; ++i) {
            rowTransform->Row(samples[i], Rows[i], Width());
            if (pixelBytes == 4) ClearFourthBytes(Rows + i, 1);
        }
        return;
    }
    const bool inverted = info.saw_Adobe_marker;
    const int32_t width = Width();
    for (int32_t i = 0; i < Count; ++i) {
        const JSAMPLE* cmyk = samples[i];
        uint8_t* out = Rows[i];
        for (int32_t x = 0; x < width; ++x, cmyk += 4, out += pixelBytes) {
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
            if (pixelBytes == 4) out[3] = 0;
        }
    }
}

// Four pixels at a time where SSE2 is there (always on x86-64), whole pixels as
// 32-bit words otherwise.
static_assert(std::endian::native == std::endian::little);  // the fourth byte is the high one
void TJpegReader::TState::ClearFourthBytes(uint8_t* const* Rows, int32_t Count) const {
    const int32_t width = Width();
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
    F->error.Call([&] { jpeg_finish_decompress(&F->info); });
}

int TJpegReader::ReductionFor(int ScaleRatio) {
    for (int d : {8, 4, 2}) {
        if (d * ScaleRatio <= 100) return d;
    }
    return 1;
}

}  // namespace quenlix
