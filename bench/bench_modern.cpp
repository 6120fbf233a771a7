// Decoding a 12-megapixel HEIC, AVIF and JPEG XL picture (4032 x 3024, as
// phones take them) into a bitmap through THEIFBitmap and TJXLBitmap, beside
// plain libheif decoding the primary image to interleaved 8-bit RGB and plain
// libjxl decoding to 8-bit RGBA in the same binary. The files are made once,
// at the start, by the classes' own writers (the AV1 encoder takes a while).
// Before the timings, a table of the peak memory of one load of each above the
// resident size before it, each load in a fresh process of this program
// (--peak ours|plain FILE, three times, the median).
//
// QUENLIX_BENCH_SIZE=WxH chooses another size (a quick check on a small
// picture). --write-files DIR writes the three files to DIR and ends, for the
// command-line references (djxl to PPM, under hyperfine: RESULTS-modern.md).
#include <benchmark/benchmark.h>
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/thread_parallel_runner_cxx.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/HEIFBitmap.h"
#include "quenlix/codecs/JXLBitmap.h"

#include "BenchSupport.h"

using namespace quenlix;

namespace {

struct TSize {
    int32_t Width = 4032;
    int32_t Height = 3024;
};

const TSize& Size() {
    static const TSize size = [] {
        TSize s;
        if (const char* text = std::getenv("QUENLIX_BENCH_SIZE")) {
            int w = 0, h = 0;
            if (std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) s = {w, h};
        }
        return s;
    }();
    return size;
}

// Smooth gradients with a little noise, as in the PNG benchmark.
const TBitmap& Sample() {
    static TBitmap bitmap;
    static const bool made = [] {
        bitmap.SetImage(bench::PhotoLikeImage(Size().Width, Size().Height));
        return true;
    }();
    (void)made;
    return bitmap;
}

template <class TWriter>
std::vector<uint8_t> Encode() {
    TWriter writer;
    writer.Assign(&Sample());
    TMemoryStream stream;
    writer.SaveToStream(stream);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

const std::vector<uint8_t>& HeicFile() {
    static const std::vector<uint8_t> file = Encode<THEIFBitmap>();
    return file;
}
const std::vector<uint8_t>& AvifFile() {
    static const std::vector<uint8_t> file = Encode<TAVIFBitmap>();
    return file;
}
// The file a --peak process read, in place of the one made here.
const std::vector<uint8_t>*& JxlFileOverride() {
    static const std::vector<uint8_t>* file = nullptr;
    return file;
}
const std::vector<uint8_t>& JxlFile() {
    if (JxlFileOverride() != nullptr) return *JxlFileOverride();
    static const std::vector<uint8_t> file = Encode<TJXLBitmap>();
    return file;
}

// The file in a memory stream, made once: the plain programs also start from
// the file in memory, so neither side's figures hold the file's copy.
TMemoryStream& StreamOf(const std::vector<uint8_t>& File) {
    static std::map<const std::vector<uint8_t>*, TMemoryStream> streams;
    TMemoryStream& stream = streams[&File];
    if (stream.Size() == 0) stream.WriteBuffer(File.data(), static_cast<int64_t>(File.size()));
    return stream;
}

template <class TReader>
void LoadOnce(const std::vector<uint8_t>& File) {
    TMemoryStream& stream = StreamOf(File);
    stream.SetPosition(0);
    TReader bitmap;
    bitmap.LoadFromStream(stream);
    benchmark::DoNotOptimize(bitmap.Image()->Bits());
}

template <class TReader>
void LoadIntoBitmap(benchmark::State& State, const std::vector<uint8_t>& File) {
    for (auto _ : State) LoadOnce<TReader>(File);
    State.SetItemsProcessed(State.iterations() * int64_t{Size().Width} * Size().Height);
}

// What a program using libheif alone does: the primary image as 8-bit RGB.
void PlainHeifOnce(const std::vector<uint8_t>& File) {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_memory_without_copy(context, File.data(), File.size(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok ||
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
            heif_error_Ok)
        std::abort();
    int stride = 0;
    benchmark::DoNotOptimize(heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride));
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
}

void PlainHeif(benchmark::State& State, const std::vector<uint8_t>& File) {
    for (auto _ : State) PlainHeifOnce(File);
    State.SetItemsProcessed(State.iterations() * int64_t{Size().Width} * Size().Height);
}

// What a program using libjxl alone does: 8-bit RGBA into one buffer, on the
// library's thread pool.
void PlainJxlOnce() {
    const std::vector<uint8_t>& file = JxlFile();
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    const JxlThreadParallelRunnerPtr runner =
        JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_FULL_IMAGE);
    JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get());
    JxlDecoderSetInput(decoder.get(), file.data(), file.size());
    JxlDecoderCloseInput(decoder.get());
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    std::vector<uint8_t> pixels;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t size = 0;
            JxlDecoderImageOutBufferSize(decoder.get(), &format, &size);
            pixels.resize(size);
            JxlDecoderSetImageOutBuffer(decoder.get(), &format, pixels.data(), pixels.size());
        } else if (status == JXL_DEC_FULL_IMAGE || status == JXL_DEC_SUCCESS) {
            break;
        } else {
            std::abort();
        }
    }
    benchmark::DoNotOptimize(pixels.data());
}

void PlainJxl(benchmark::State& State) {
    for (auto _ : State) PlainJxlOnce();
    State.SetItemsProcessed(State.iterations() * int64_t{Size().Width} * Size().Height);
}

void BM_HeicIntoBitmap(benchmark::State& State) { LoadIntoBitmap<THEIFBitmap>(State, HeicFile()); }
void BM_HeicPlainLibheif(benchmark::State& State) { PlainHeif(State, HeicFile()); }
void BM_AvifIntoBitmap(benchmark::State& State) { LoadIntoBitmap<TAVIFBitmap>(State, AvifFile()); }
void BM_AvifPlainLibheif(benchmark::State& State) { PlainHeif(State, AvifFile()); }
void BM_JxlIntoBitmap(benchmark::State& State) { LoadIntoBitmap<TJXLBitmap>(State, JxlFile()); }
void BM_JxlPlainLibjxl(benchmark::State& State) { PlainJxl(State); }

// One load of File (its format by the extension) by Side ("ours" or
// "plain"), in this fresh process: the peak resident memory above the
// resident size before it, in MB (the peak reset through /proc/self/clear_refs).
// A fresh process, because in a used one a load reuses earlier loads' freed
// but resident memory (malloc's arenas, the kept pixel block) unevenly.
int PrintPeakOfOneLoad(const std::string& Side, const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extension = File.substr(File.rfind('.') + 1);
    const bool ours = Side == "ours";
    std::function<void()> load;
    if (extension == "jxl") {
        JxlFileOverride() = &bytes;
        load = ours ? std::function<void()>([&] { LoadOnce<TJXLBitmap>(bytes); }) : [] { PlainJxlOnce(); };
    } else {
        load = ours ? std::function<void()>([&] { LoadOnce<THEIFBitmap>(bytes); }) : [&] { PlainHeifOnce(bytes); };
    }
    StreamOf(bytes);  // the stream's copy of the file made before
    std::printf("%.1f\n", bench::PeakBytesAbove(load) / (1024.0 * 1024.0));
    return 0;
}

// The median of three fresh processes' figures for one load.
double MedianPeak(const std::string& Self, const std::string& Side, const std::string& File) {
    std::vector<double> figures;
    for (int i = 0; i < 3; ++i) {
        const std::string command = "'" + Self + "' --peak " + Side + " '" + File + "'";
        FILE* child = popen(command.c_str(), "r");
        double mb = 0;
        if (child == nullptr || std::fscanf(child, "%lf", &mb) != 1) mb = 0;
        if (child != nullptr) pclose(child);
        figures.push_back(mb);
    }
    std::sort(figures.begin(), figures.end());
    return figures[1];
}

bool WriteFiles(const std::string& Folder);

void PrintMemory(const std::string& Self) {
    char folder[] = "/tmp/bench_modern.XXXXXX";
    if (mkdtemp(folder) == nullptr || !WriteFiles(folder)) {
        std::printf("(no memory table: the files cannot be written to /tmp)\n");
        return;
    }
    const struct {
        const char* Name;
        const char* File;
    } rows[] = {{"HEIC", "sample.heic"}, {"AVIF", "sample.avif"}, {"JPEG XL", "sample.jxl"}};
    std::printf("\n| %d x %d load, median of 3 processes | ours peak (MB) | plain peak (MB) | ratio |\n"
                "|---|---:|---:|---:|\n",
                Size().Width, Size().Height);
    for (const auto& row : rows) {
        const std::string file = std::string(folder) + "/" + row.File;
        const double ours = MedianPeak(Self, "ours", file), plain = MedianPeak(Self, "plain", file);
        std::printf("| %s | %.1f | %.1f | %.2f |\n", row.Name, ours, plain, plain > 0 ? ours / plain : 0.0);
        std::remove(file.c_str());
    }
    std::remove(folder);
    std::printf("\n");
}

bool WriteFiles(const std::string& Folder) {
    const struct {
        const char* Name;
        const std::vector<uint8_t>& Bytes;
    } files[] = {{"sample.heic", HeicFile()}, {"sample.avif", AvifFile()}, {"sample.jxl", JxlFile()}};
    for (const auto& file : files) {
        std::ofstream out(Folder + "/" + file.Name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.Bytes.data()), static_cast<std::streamsize>(file.Bytes.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace

// Each timed after loads of its own for a few seconds: the first loads in a
// process are slower (each side's freed memory becomes resident and reused
// over several loads), so without the warm-up whichever side ran first took
// the difference, and a single load a repetition swung by half.
#define MODERN_BENCHMARK(Name) \
    BENCHMARK(Name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(3)->MinTime(2)
MODERN_BENCHMARK(BM_HeicIntoBitmap);
MODERN_BENCHMARK(BM_HeicPlainLibheif);
MODERN_BENCHMARK(BM_AvifIntoBitmap);
MODERN_BENCHMARK(BM_AvifPlainLibheif);
MODERN_BENCHMARK(BM_JxlIntoBitmap);
MODERN_BENCHMARK(BM_JxlPlainLibjxl);

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--write-files") == 0) return WriteFiles(argv[i + 1]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return PrintPeakOfOneLoad(argv[2], argv[3]);
    std::printf("bench_modern: %d x %d; HEIC %zu, AVIF %zu, JPEG XL %zu bytes\n", Size().Width, Size().Height,
                HeicFile().size(), AvifFile().size(), JxlFile().size());
    PrintMemory(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
