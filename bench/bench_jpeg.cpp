// JPEG loading and saving beside plain libjpeg on the same data, on a 6000 x 4000
// photograph-like image made here (baseline and progressive files). Each of our
// operations is paired with a plain libjpeg decode or encode at the same scale
// into or out of a memory buffer; the table at the end gives the ratio of their
// median times, then the peak memory of full-size loads above the baseline.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"

#include "BenchSupport.h"

using namespace quenlix;

namespace {

// PlainEncode takes the image size from these constants and not from its argument, so the buffer
// passed to it must hold 6000 x 4000 x 3 = 72,000,000 bytes.
constexpr int32_t Width = 6000;
constexpr int32_t Height = 4000;

// One encoded picture held twice: Bytes feeds the loads from memory, and Path names the same data
// on disk for the loads by file name.
struct TSample {
    std::string Name;
    std::vector<uint8_t> Bytes;
    std::string Path;
};

// Smooth light, a few hard edges and fine grain: what a camera gives.
std::vector<uint8_t> PhotoLikeRgb() {
    std::vector<uint8_t> rgb(static_cast<size_t>(Width) * Height * 3);
    // A fixed seed makes the same picture, and so the same files, on each run. It must not be
    // zero, because the three shifts below would then give zero for ever.
    uint32_t state = 2463534242u;
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The remainder is 0 to 12, so grain runs from -6 to 6, and one value is added to all
            // three channels of a pixel.
            const int grain = static_cast<int>(state % 13) - 6;
            const double fx = x / double(Width), fy = y / double(Height);
            double r = 120 + 90 * std::sin(fx * 7 + fy * 3);
            double g = 110 + 80 * std::cos(fy * 9 - fx * 2);
            double b = 100 + 70 * std::sin((fx + fy) * 11);
            // The picture is divided into cells of 400 x 300, and red is inverted where the cell
            // column and row add up to a multiple of 5. In the top row of cells that is x = 0 to
            // 399, then again from x = 2000. Red between 30 and 210 becomes 45 to 225, so the
            // result still fits a byte with its grain.
            if (((x / 400) + (y / 300)) % 5 == 0) r = 255 - r;  // hard edges
            uint8_t* p = &rgb[(static_cast<size_t>(y) * Width + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(r + grain, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(g + grain, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(b + grain, 0.0, 255.0));
        }
    }
    return rgb;
}

// ---------------------------------------------------------------- plain libjpeg

std::vector<uint8_t> PlainEncode(const std::vector<uint8_t>& Rgb, bool Progressive, bool AsSaved) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard handler ends the process on a fatal error, which is why the calls below return
    // nothing to check.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0, libjpeg allocates the output and enlarges it as
    // needed. The buffer then belongs to this function, which copies it and releases it with free;
    // destroying the compressor does not.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = Width;
    cinfo.image_height = Height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set before this call, and
    // the quality and other settings after it, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    if (AsSaved) {  // the settings TJPEGBitmap saves with
        cinfo.smoothing_factor = 0;
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.optimize_coding = TRUE;
    }
    // The scan script is built from the components that jpeg_set_defaults has set up, so this
    // cannot come earlier.
    if (Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[8];
    while (cinfo.next_scanline < cinfo.image_height) {
        JDIMENSION n = 0;
        // Up to 8 rows go in one call. A height of 4000 takes 500 full calls; the second condition
        // shortens the last one for heights that are not a multiple of 8.
        for (; n < 8 && cinfo.next_scanline + n < cinfo.image_height; ++n)
            rows[n] = const_cast<JSAMPROW>(&Rgb[static_cast<size_t>(cinfo.next_scanline + n) * Width * 3]);
        jpeg_write_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> result(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return result;
}

// Decodes into a fresh RGB buffer, 8 rows per call, from a file or from memory.
size_t PlainDecode(const TSample& Sample, bool FromFile, int Denominator, bool BlockSmoothing) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    FILE* file = nullptr;
    if (FromFile) {
        file = std::fopen(Sample.Path.c_str(), "rb");
        jpeg_stdio_src(&cinfo, file);
    } else {
        jpeg_mem_src(&cinfo, Sample.Bytes.data(), static_cast<unsigned long>(Sample.Bytes.size()));
    }
    jpeg_read_header(&cinfo, TRUE);
    // The scale can be set only between reading the header and starting the decoder, which then
    // works out the output size. With a denominator of 8, 6000 x 4000 becomes 750 x 500.
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(Denominator);
    cinfo.do_block_smoothing = BlockSmoothing;
    jpeg_start_decompress(&cinfo);
    const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
    // Allocated with plain new so that the buffer is not zeroed first; a vector would add a pass
    // over the memory to the measured time.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * cinfo.output_height]);
    JSAMPROW rows[8];
    while (cinfo.output_scanline < cinfo.output_height) {
        // Row pointers past the end are set to the last row, so none points outside the buffer.
        // With 500 output rows, the batch starting at 496 has four real rows and four pointers to
        // row 499. The loop follows output_scanline, since a call may deliver fewer rows than
        // asked for.
        for (int i = 0; i < 8; ++i)
            rows[i] = pixels.get() + stride * std::min<JDIMENSION>(cinfo.output_scanline + i, cinfo.output_height - 1);
        jpeg_read_scanlines(&cinfo, rows, 8);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (file != nullptr) std::fclose(file);
    // Adding a decoded byte makes the result depend on the pixels, so callers that use it keep the
    // decoding from being optimised away.
    return stride * cinfo.output_height + pixels[0];
}

// ---------------------------------------------------------------- shared data

struct TData {
    std::vector<uint8_t> Rgb;
    TSample Baseline;
    TSample Progressive;
    std::unique_ptr<TJPEGBitmap> ToSave;
};

TData& Data() {
    // Made on the first call and never deleted, so references to it hold until the process ends.
    // The order inside matters: both samples are encoded from Rgb, and ToSave is loaded from the
    // baseline sample.
    static TData* data = [] {
        auto* d = new TData;
        d->Rgb = PhotoLikeRgb();
        d->Baseline = {"baseline", PlainEncode(d->Rgb, false, false), "/tmp/bench_jpeg_baseline.jpg"};
        d->Progressive = {"progressive", PlainEncode(d->Rgb, true, false), "/tmp/bench_jpeg_progressive.jpg"};
        for (TSample* s : {&d->Baseline, &d->Progressive}) {
            // The temporary stream closes at the end of the statement, so each file is complete on
            // disk before a benchmark opens it by path.
            std::ofstream(s->Path, std::ios::binary)
                .write(reinterpret_cast<const char*>(s->Bytes.data()), static_cast<std::streamsize>(s->Bytes.size()));
        }
        d->ToSave = std::make_unique<TJPEGBitmap>();
        TMemoryStream stream;
        stream.WriteBuffer(d->Baseline.Bytes.data(), static_cast<int64_t>(d->Baseline.Bytes.size()));
        stream.SetPosition(0);
        d->ToSave->LoadFromStream(stream);
        return d;
    }();
    return *data;
}

const TSample& SampleOf(bool Progressive) { return Progressive ? Data().Progressive : Data().Baseline; }

int DenominatorOf(int Ratio) {
    // Picks the strongest reduction that does not fall below the asked percentage. For 12, 8 x 12
    // = 96 fits, so 1/8 is used; for 25, 8 gives 200 and 4 gives exactly 100, so 1/4; for 100
    // nothing fits and the decode is full size.
    for (int d : {8, 4, 2})
        if (d * Ratio <= 100) return d;
    return 1;
}

// ---------------------------------------------------------------- benchmarks

void OursLoadJPEGFile(benchmark::State& State, bool Progressive, int Ratio) {
    const TSample& sample = SampleOf(Progressive);
    for (auto _ : State) {
        // Making and destroying the control is part of each iteration. The ratio is set before the
        // load so that it is already in force when the file is read.
        TQuenlix control(nullptr);
        control.SetScaleRatio(static_cast<Interval100>(Ratio));
        control.LoadJPEGFile(sample.Path);
        benchmark::DoNotOptimize(control.Picture()->Width());
    }
}

void PlainLoadJPEGFile(benchmark::State& State, bool Progressive, int Ratio) {
    const TSample& sample = SampleOf(Progressive);
    for (auto _ : State) benchmark::DoNotOptimize(PlainDecode(sample, true, DenominatorOf(Ratio), false));
}

void OursBitmapLoad(benchmark::State& State, bool Progressive) {
    const TSample& sample = SampleOf(Progressive);
    TMemoryStream stream;
    stream.WriteBuffer(sample.Bytes.data(), static_cast<int64_t>(sample.Bytes.size()));
    for (auto _ : State) {
        // The stream is filled once, outside the timing, but each load leaves its position moved,
        // so it has to go back to the start.
        stream.SetPosition(0);
        TJPEGBitmap bitmap;
        bitmap.LoadFromStream(stream);
        benchmark::DoNotOptimize(bitmap.Width());
    }
}

void PlainBitmapLoad(benchmark::State& State, bool Progressive) {
    const TSample& sample = SampleOf(Progressive);
    for (auto _ : State) benchmark::DoNotOptimize(PlainDecode(sample, false, 1, true));
}

void OursBitmapSave(benchmark::State& State) {
    TJPEGBitmap& bitmap = *Data().ToSave;
    for (auto _ : State) {
        TMemoryStream stream;
        bitmap.SaveToStream(stream);
        benchmark::DoNotOptimize(stream.Size());
    }
}

void PlainBitmapSave(benchmark::State& State) {
    // The last argument selects the optimised Huffman coding, which needs an extra pass over the
    // data, so that this encode does the same kind of work as the save it is compared with.
    for (auto _ : State) benchmark::DoNotOptimize(PlainEncode(Data().Rgb, false, true).size());
}

void Register(const std::string& Name, const std::function<void(benchmark::State&)>& Ours,
              const std::function<void(benchmark::State&)>& Plain) {
    // The two prefixes are what PrintRatios uses to find the halves of a pair, so they must match
    // the text there.
    for (auto [prefix, fn] : {std::pair{"ours/", Ours}, std::pair{"plain/", Plain}}) {
        benchmark::RegisterBenchmark((prefix + Name).c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()  // the framework converts rows on helper threads
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.2);
    }
}

// Collects the medians and prints ours against plain.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        // The base class still prints its usual table; the medians are gathered beside it.
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& run : Runs) {
            // Other aggregates such as the mean and the deviation are passed over. The key is the
            // bare registered name, without the suffixes for repetitions and minimum time, so that
            // both halves of a pair differ only in their prefix.
            if (run.aggregate_name == "median")
                FMedians[run.run_name.function_name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
        }
    }
    void PrintRatios() const {
        std::printf("\n| operation | ours CPU (ms) | plain CPU (ms) | ratio CPU | ours real (ms) | plain real (ms) | ratio real |\n"
                    "|---|---:|---:|---:|---:|---:|---:|\n");
        for (const auto& [name, ours] : FMedians) {
            if (name.rfind("ours/", 0) != 0) continue;
            // Drops the five characters of "ours/", so "ours/TJPEGBitmap.SaveToStream" is looked
            // up as "plain/TJPEGBitmap.SaveToStream". If a filter left one half out, the row is
            // skipped. A ratio below 1 means the plain side took longer.
            const std::string operation = name.substr(5);
            const auto found = FMedians.find("plain/" + operation);
            if (found == FMedians.end()) continue;
            const TTimes& plain = found->second;
            std::printf("| %s | %.1f | %.1f | %.3f | %.1f | %.1f | %.3f |\n", operation.c_str(), ours.Cpu, plain.Cpu,
                        ours.Cpu / plain.Cpu, ours.Real, plain.Real, ours.Real / plain.Real);
        }
    }

private:
    struct TTimes {
        double Cpu;
        double Real;
    };
    std::map<std::string, TTimes> FMedians;
};

// ---------------------------------------------------------------- memory

// Peak resident memory of Action above the resident size before it, in bytes per
// output pixel; the peak is reset through /proc/self/clear_refs.
double PeakBytesPerPixel(const std::function<void()>& Action, int64_t Pixels) {
    // For 24,000,000 pixels, a peak of 72,000,000 bytes above the start gives 3.00.
    return bench::PeakBytesAbove(Action) / static_cast<double>(Pixels);
}

void PrintMemory() {
    const int64_t pixels = int64_t{Width} * Height;
    std::printf("\n| full-size load | peak above baseline (bytes per output pixel) |\n|---|---:|\n");
    for (bool progressive : {false, true}) {
        const TSample& sample = SampleOf(progressive);
        // The control lives and dies inside the action, so its memory counts towards the peak and
        // is released before the next measurement.
        const double direct = PeakBytesPerPixel(
            [&] {
                TQuenlix control(nullptr);
                control.LoadJPEGFile(sample.Path);
            },
            pixels);
        const double graphic = PeakBytesPerPixel(
            [&] {
                TMemoryStream stream;
                stream.WriteBuffer(sample.Bytes.data(), static_cast<int64_t>(sample.Bytes.size()));
                stream.SetPosition(0);
                TJPEGBitmap bitmap;
                bitmap.LoadFromStream(stream);
            },
            pixels);
        // The RGB output alone accounts for 3 bytes per pixel here; whatever is above that is the
        // decoder's working memory.
        const double plain = PeakBytesPerPixel([&] { PlainDecode(sample, true, 1, false); }, pixels);
        std::printf("| LoadJPEGFile, %s | %.2f |\n", sample.Name.c_str(), direct);
        std::printf("| TJPEGBitmap.LoadFromStream, %s (stream held before) | %.2f |\n", sample.Name.c_str(), graphic);
        std::printf("| plain libjpeg decode to RGB, %s | %.2f |\n", sample.Name.c_str(), plain);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --keep-freed-memory: the allocator keeps freed blocks instead of returning
    // them to the system, so each load reuses memory that is already mapped and the
    // times show the work without the cost of faulting fresh pages in.
    bool keepFreedMemory = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep-freed-memory") == 0) {
            keepFreedMemory = true;
            // Moves the later arguments down one place so that the benchmark library does not see
            // this option. With the option at index 1 and a filter at index 2, the filter ends at
            // index 1 and argc drops from 3 to 2.
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    if (keepFreedMemory) {
        // With no mmap blocks, large buffers come from the heap, and its top is given back only
        // once more than 1 GiB lies free there. This is set before Data() makes the first large
        // buffers, so that they follow it too.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    std::freopen("/dev/null", "w", stderr);  // keep libjpeg's and the framework's chatter out of the table
    std::fprintf(stdout, "bench_jpeg: %d x %d%s\n", Width, Height,
                 keepFreedMemory ? ", freed memory kept by the allocator" : ", default allocator");
    // Memory first, on a process that has not yet held the benchmark's buffers.
    Data();
    // With freed memory kept, earlier loads would already count in the resident size taken as the
    // baseline, and the peak above it would come out too low.
    if (!keepFreedMemory) PrintMemory();
    for (bool progressive : {false, true}) {
        const std::string kind = progressive ? "progressive" : "baseline";
        // These four ratios lead DenominatorOf to 1, 2, 4 and 8, one for each scale the plain side
        // can choose.
        for (int ratio : {100, 50, 25, 12}) {
            // The lambdas capture by value because they run only later, when the loop variables
            // are gone.
            Register("LoadJPEGFile/" + kind + "/ScaleRatio:" + std::to_string(ratio),
                     [=](benchmark::State& s) { OursLoadJPEGFile(s, progressive, ratio); },
                     [=](benchmark::State& s) { PlainLoadJPEGFile(s, progressive, ratio); });
        }
        Register("TJPEGBitmap.LoadFromStream/" + kind, [=](benchmark::State& s) { OursBitmapLoad(s, progressive); },
                 [=](benchmark::State& s) { PlainBitmapLoad(s, progressive); });
    }
    Register("TJPEGBitmap.SaveToStream", OursBitmapSave, PlainBitmapSave);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, since the medians reach the reporter only while the benchmarks are
    // running.
    reporter.PrintRatios();
    std::printf("\nbaseline file %zu bytes, progressive file %zu bytes\n", Data().Baseline.Bytes.size(),
                Data().Progressive.Bytes.size());
    // The load benchmarks open these files by path in each iteration, so they can be removed only
    // after the last run.
    std::remove(Data().Baseline.Path.c_str());
    std::remove(Data().Progressive.Path.c_str());
    return 0;
}
