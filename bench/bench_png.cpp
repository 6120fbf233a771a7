// PNG decoding and encoding of a 6000 x 4000 picture through TPNGBitmap beside
// plain libpng doing the same work in the same binary: decoding the same file
// from memory into fresh 32-bit rows of blue, green, red and a filler byte, and
// encoding the same rows as 8-bit RGB with libpng's default filters and zlib
// level (ours filters the rows the same way and deflates strips of them on all
// cores, plain libpng works on one). Each is timed in process CPU and real
// time: the save's gain is in real time. Then the two encoders' file sizes,
// and the peak memory of a decode and of an encode above the baseline, per
// pixel.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/PNGBitmap.h"

#include "BenchSupport.h"

using namespace quenlix;

namespace {

constexpr int32_t Width = 6000;
constexpr int32_t Height = 4000;

// A photograph-like picture: smooth gradients with a little noise, so that the
// filters and zlib see what they see in real photos.
const TPNGBitmap& Sample() {
    static TPNGBitmap bitmap;
    static const bool made = [] {
        bitmap.SetImage(bench::PhotoLikeImage(Width, Height));
        return true;
    }();
    (void)made;
    return bitmap;
}

void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> OursEncode(const TPNGBitmap& Bitmap) {
    TMemoryStream stream;
    const_cast<TPNGBitmap&>(Bitmap).SaveToStream(stream);
    const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
    return {bytes, bytes + stream.Size()};
}

std::vector<uint8_t> PlainEncode(const TBitmapImage& Image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int32_t y = 0; y < Height; ++y) png_write_row(png, const_cast<png_bytep>(Image.ScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

const std::vector<uint8_t>& SampleFile() {
    static const std::vector<uint8_t> file = PlainEncode(*Sample().Image());
    return file;
}

struct TMemoryReader {
    const uint8_t* Data;
    size_t Left;
};

void ReadMemory(png_structp png, png_bytep data, size_t length) {
    auto* in = static_cast<TMemoryReader*>(png_get_io_ptr(png));
    if (length > in->Left) png_error(png, "cut short");
    std::memcpy(data, in->Data, length);
    in->Data += length;
    in->Left -= length;
}

// Plain libpng: the same transforms into fresh rows, as TPNGBitmap decodes.
std::unique_ptr<uint8_t[]> PlainDecode(const std::vector<uint8_t>& File) {
    TMemoryReader reader{File.data(), File.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_read_fn(png, &reader, ReadMemory);
    png_read_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = size_t{Width} * 4;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * Height]);
    std::vector<png_bytep> rows(Height);
    for (int32_t y = 0; y < Height; ++y) rows[y] = pixels.get() + stride * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

void OursDecode(const std::vector<uint8_t>& File) {
    TMemoryStream stream;
    stream.WriteBuffer(File.data(), static_cast<int64_t>(File.size()));
    stream.SetPosition(0);
    TPNGBitmap bitmap;
    bitmap.LoadFromStream(stream);
    benchmark::DoNotOptimize(bitmap.Image());
}

void BM_PngDecode_Ours(benchmark::State& State) {
    const auto& file = SampleFile();
    for (auto _ : State) OursDecode(file);
}
void BM_PngDecode_Plain(benchmark::State& State) {
    const auto& file = SampleFile();
    for (auto _ : State) benchmark::DoNotOptimize(PlainDecode(file));
}
void BM_PngEncode_Ours(benchmark::State& State) {
    TPNGBitmap bitmap;
    bitmap.Assign(&Sample());
    for (auto _ : State) {
        TMemoryStream stream;
        bitmap.SaveToStream(stream);
        benchmark::DoNotOptimize(stream.Memory());
    }
}
void BM_PngEncode_Plain(benchmark::State& State) {
    for (auto _ : State) benchmark::DoNotOptimize(PlainEncode(*Sample().Image()));
}

BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PngDecode_Plain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PngEncode_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PngEncode_Plain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Peak resident memory of Action above the resident size before it, in bytes per
// pixel; the peak is reset through /proc/self/clear_refs.
double PeakBytesPerPixel(const std::function<void()>& Action) {
    return bench::PeakBytesAbove(Action) / (double(Width) * Height);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto& file = SampleFile();
    std::printf("sample: %d x %d, %zu bytes of PNG\n", Width, Height, file.size());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n| decode | peak above baseline (bytes per pixel) |\n|---|---:|\n");
    std::printf("| TPNGBitmap.LoadFromStream (stream held before) | %.2f |\n",
                PeakBytesPerPixel([&] {
                    TMemoryStream stream;
                    stream.WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
                    stream.SetPosition(0);
                    TPNGBitmap bitmap;
                    bitmap.LoadFromStream(stream);
                }));
    std::printf("| plain libpng from memory | %.2f |\n", PeakBytesPerPixel([&] { PlainDecode(file); }));

    TPNGBitmap saved;
    saved.Assign(&Sample());
    const size_t ours = OursEncode(saved).size();
    std::printf("\n| encode | file (bytes) | peak above baseline (bytes per pixel) |\n|---|---:|---:|\n");
    std::printf("| TPNGBitmap.SaveToStream | %zu | %.2f |\n", ours, PeakBytesPerPixel([&] { OursEncode(saved); }));
    std::printf("| plain libpng | %zu | %.2f |\n", file.size(),
                PeakBytesPerPixel([&] { PlainEncode(*Sample().Image()); }));
    std::printf("ours / plain file size: %.4f\n", double(ours) / double(file.size()));
    benchmark::Shutdown();
    return 0;
}
