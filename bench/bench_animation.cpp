// Animated pictures: composing a frame beside the library's own decoding of
// it (WebPAnimDecoder for WebP, giflib's lines for GIF), and the CPU share of
// playing a 500 x 500 GIF in the control at its delays. The animations are made
// here, once, by libwebp's and giflib's encoders.
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/backend/HeadlessBackend.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

namespace {

constexpr int Frames = 8;

// A lossy 1920 x 1080 animation: a gradient with a moving band, so every frame changes.
const std::string& WebPAnimation() {
    static const std::string bytes = [] {
        const int w = 1920, h = 1080;
        WebPAnimEncoderOptions options;
        WebPAnimEncoderOptionsInit(&options);
        WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
        WebPConfig config;
        WebPConfigInit(&config);
        config.quality = 75;
        config.method = 0;
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = w;
        picture.height = h;
        WebPPictureAlloc(&picture);
        for (int i = 0; i < Frames; ++i) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool band = (x + i * 200) % 1920 < 300;
                    picture.argb[static_cast<size_t>(y) * picture.argb_stride + x] =
                        0xFF000000u | (static_cast<uint32_t>(x * 255 / w) << 16) | (static_cast<uint32_t>(y * 255 / h) << 8) |
                        (band ? 0xFFu : 0x20u);
                }
            WebPAnimEncoderAdd(encoder, &picture, i * 100, &config);
        }
        WebPAnimEncoderAdd(encoder, nullptr, Frames * 100, nullptr);
        WebPData data;
        WebPDataInit(&data);
        WebPAnimEncoderAssemble(encoder, &data);
        std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
        WebPDataClear(&data);
        WebPPictureFree(&picture);
        WebPAnimEncoderDelete(encoder);
        return out;
    }();
    return bytes;
}

int AppendGif(GifFileType* Gif, const GifByteType* Data, int Length) {
    static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Data), static_cast<size_t>(Length));
    return Length;
}

// A Side x Side GIF of 256 colours: full first frame, then frames of a moving
// quarter-screen square (disposal none), 40 ms each, looping for ever.
std::string GifAnimation(int Side) {
    std::string bytes;
    int error = 0;
    std::vector<GifColorType> colors(256);
    for (int i = 0; i < 256; ++i) colors[static_cast<size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Side, Side, 8, 0, map);
    // Loops for ever (NETSCAPE2.0, count 0): without it the file plays once,
    // and a playing benchmark would time a stopped animation after Frames frames.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType forever[] = {1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, sizeof application, application);
    EGifPutExtensionBlock(gif, sizeof forever, forever);
    EGifPutExtensionTrailer(gif);
    std::vector<GifPixelType> line(static_cast<size_t>(Side));
    for (int i = 0; i < Frames; ++i) {
        GraphicsControlBlock gcb{};
        gcb.DelayTime = 4;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        const int size = i == 0 ? Side : Side / 2, at = i == 0 ? 0 : (i * Side / 16) % (Side / 2);
        EGifPutImageDesc(gif, at, at, size, size, false, nullptr);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>((x * 3 + y * 5 + i * 17) & 255);
            EGifPutLine(gif, line.data(), size);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

template <class TBitmapClass>
std::unique_ptr<TBitmapClass> Load(const std::string& Bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    stream.SetPosition(0);
    auto bitmap = std::make_unique<TBitmapClass>();
    bitmap->LoadFromStream(stream);
    return bitmap;
}

// One frame per iteration, in order, looping.
void BM_WebPComposeFrame(benchmark::State& State) {
    const auto bitmap = Load<TWebPBitmap>(WebPAnimation());
    auto composer = bitmap->Frames()->NewComposer();
    int32_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(composer->Compose(i));
        i = (i + 1) % bitmap->FrameCount();
    }
}
BENCHMARK(BM_WebPComposeFrame)->Unit(benchmark::kMillisecond);

void BM_WebPAnimDecoderAlone(benchmark::State& State) {
    const std::string& bytes = WebPAnimation();
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    for (auto _ : State) {
        if (!WebPAnimDecoderHasMoreFrames(decoder)) WebPAnimDecoderReset(decoder);
        WebPAnimDecoderGetNext(decoder, &canvas, &timestamp);
        benchmark::DoNotOptimize(canvas);
    }
    WebPAnimDecoderDelete(decoder);
}
BENCHMARK(BM_WebPAnimDecoderAlone)->Unit(benchmark::kMillisecond);

void BM_GifComposeFrame(benchmark::State& State) {
    const auto bitmap = Load<TGIFBitmap>(GifAnimation(static_cast<int>(State.range(0))));
    auto composer = bitmap->Frames()->NewComposer();
    int32_t i = 1;
    for (auto _ : State) {
        benchmark::DoNotOptimize(composer->Compose(i));
        // Frames 1 to the last: frame 0 would restart the reader.
        i = i + 1 < bitmap->FrameCount() ? i + 1 : 1;
        if (i == 1) {
            State.PauseTiming();
            composer->Compose(0);
            State.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GifComposeFrame)->Arg(500)->Arg(1920)->Unit(benchmark::kMicrosecond);

struct TGifMemory {
    const std::string* Bytes;
    size_t At = 0;
};
int ReadGifMemory(GifFileType* Gif, GifByteType* Data, int Length) {
    auto* m = static_cast<TGifMemory*>(Gif->UserData);
    const size_t n = std::min(static_cast<size_t>(Length), m->Bytes->size() - m->At);
    std::memcpy(Data, m->Bytes->data() + m->At, n);
    m->At += n;
    return static_cast<int>(n);
}

// giflib's own decoding of the same frames, each into one line buffer.
void BM_GiflibDecodeFrame(benchmark::State& State) {
    const std::string bytes = GifAnimation(static_cast<int>(State.range(0)));
    std::vector<GifPixelType> line(static_cast<size_t>(State.range(0)));
    TGifMemory memory{&bytes};
    int error = 0;
    GifFileType* gif = nullptr;
    auto reopen = [&] {
        if (gif) DGifCloseFile(gif, &error);
        memory.At = 0;
        gif = DGifOpen(&memory, ReadGifMemory, &error);
    };
    reopen();
    for (auto _ : State) {
        GifRecordType type;
        for (;;) {
            DGifGetRecordType(gif, &type);
            if (type == TERMINATE_RECORD_TYPE) {
                State.PauseTiming();
                reopen();
                State.ResumeTiming();
                continue;
            }
            if (type == EXTENSION_RECORD_TYPE) {
                int code;
                GifByteType* block;
                DGifGetExtension(gif, &code, &block);
                while (block) DGifGetExtensionNext(gif, &block);
                continue;
            }
            if (type == IMAGE_DESC_RECORD_TYPE) break;
        }
        DGifGetImageDesc(gif);
        for (int y = 0; y < gif->Image.Height; ++y) DGifGetLine(gif, line.data(), gif->Image.Width);
        GifFreeSavedImages(gif);
        gif->ImageCount = 0;
    }
    DGifCloseFile(gif, &error);
}
BENCHMARK(BM_GiflibDecodeFrame)->Arg(500)->Arg(1920)->Unit(benchmark::kMicrosecond);

// Playing a 500 x 500 GIF in a control at its delays: each iteration is one
// frame (the timer firing, the frame composed, shown and painted). The counter
// cpu_share is the CPU time per frame over the frame's delay: the share of one
// core that playing at the file's speed takes.
void BM_PlayGifAtDelays(benchmark::State& State) {
    THeadlessBackend clock;
    TBackend* previous = SetBackend(&clock);
    {
        TQuenlix control(nullptr);
        control.SetWidth(500);
        control.SetHeight(500);
        const auto gif = Load<TGIFBitmap>(GifAnimation(500));
        control.Picture()->SetGraphic(gif.get());
        control.SetAnimate(true);
        const int32_t delay = gif->FrameDelay(0);
        int64_t shown = 0;
        control.OnFrame = [&shown](TObject*) { ++shown; };
        for (auto _ : State) {
            clock.AdvanceTimers(delay);
            control.Repaint();
        }
        // Every iteration must have shown a frame, or the figure means nothing.
        if (shown != static_cast<int64_t>(State.iterations())) State.SkipWithError("a frame was not shown each iteration");
        State.counters["cpu_share"] = benchmark::Counter(
            static_cast<double>(State.iterations()) * (delay / 1000.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    SetBackend(previous);
}
BENCHMARK(BM_PlayGifAtDelays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
