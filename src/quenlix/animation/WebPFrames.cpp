#include "quenlix/animation/WebPFrames.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <webp/demux.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/GifScreenRule.h"

namespace quenlix {

namespace {

class TWebPComposer : public TFrameComposer {
public:
    explicit TWebPComposer(const TWebPFrames& Frames) : FFrames(Frames) {
        WebPAnimDecoderOptions options;
        if (!WebPAnimDecoderOptionsInit(&options))
            throw EInvalidGraphic("Invalid WebP file: library version mismatch");
        options.color_mode = MODE_BGRA;
        options.use_threads = 0;
        const WebPData data{FFrames.Data().data(), FFrames.Data().size()};
        FDecoder = WebPAnimDecoderNew(&data, &options);
        if (!FDecoder) throw EInvalidGraphic("Invalid WebP file: its animation cannot be decoded");
    }
    ~TWebPComposer() override { WebPAnimDecoderDelete(FDecoder); }
    TWebPComposer(const TWebPComposer&) = delete;
    TWebPComposer& operator=(const TWebPComposer&) = delete;

    std::shared_ptr<TBitmapImage> Compose(int32_t Index) override {
        if (Index < 0 || Index >= FFrames.FrameCount())
            throw ERangeError("Frame index out of range: " + std::to_string(Index));
        if (Index < FNext - 1) {
            WebPAnimDecoderReset(FDecoder);
            FNext = 0;
        }
        while (FNext <= Index) {
            int timestamp = 0;
            if (!WebPAnimDecoderGetNext(FDecoder, &FCanvas, &timestamp)) {
                WebPAnimDecoderReset(FDecoder);
                FNext = 0;
                throw EInvalidGraphic("Invalid WebP file: frame " + std::to_string(Index) + " cannot be decoded");
            }
            ++FNext;
        }
        return Frame();
    }

private:
    // The decoder's canvas (rows of width x 4 bytes, B, G, R, A) as a new image.
    std::shared_ptr<TBitmapImage> Frame() const {
        auto image = std::make_shared<TBitmapImage>(FFrames.Width(), FFrames.Height(), pfDevice);
        const size_t row = static_cast<size_t>(FFrames.Width()) * 4;
        for (int32_t y = 0; y < FFrames.Height(); ++y)
            std::memcpy(image->ScanLine(y), FCanvas + row * static_cast<size_t>(y), row);
        if (FFrames.HasAlpha()) {
            image->SetAlphaFormat(afDefined);
        } else {
            // The decoder writes 255 there; the device format's fourth byte is 0.
            for (int32_t y = 0; y < image->Height(); ++y) {
                uint8_t* p = image->ScanLine(y) + 3;
                for (int32_t x = 0; x < image->Width(); ++x, p += 4) *p = 0;
            }
        }
        if (!FFrames.Fixes().Active()) return image;
        return FFrames.Fixes().Apply(std::move(image), FFrames.Metadata(), TColorInput::Rgb);
    }

    const TWebPFrames& FFrames;
    WebPAnimDecoder* FDecoder = nullptr;
    uint8_t* FCanvas = nullptr;
    int32_t FNext = 0;
};

// The composer that keeps its sequence alive.
class TOwningWebPComposer : public TFrameComposer {
public:
    explicit TOwningWebPComposer(std::shared_ptr<const TWebPFrames> Frames)
        : FFrames(std::move(Frames)), FComposer(*FFrames) {}
    std::shared_ptr<TBitmapImage> Compose(int32_t Index) override { return FComposer.Compose(Index); }

private:
    std::shared_ptr<const TWebPFrames> FFrames;
    TWebPComposer FComposer;
};

}  // namespace

TWebPFrames::TWebPFrames(std::shared_ptr<const std::vector<uint8_t>> Data, int32_t Width, int32_t Height,
                         std::vector<int32_t> Delays, int32_t LoopCount, bool HasAlpha, const TPhotoFixes& Fixes,
                         TPhotoMetadata Metadata)
    : TFrameSequence(Width, Height, std::move(Delays), LoopCount),
      FData(std::move(Data)),
      FHasAlpha(HasAlpha),
      FFixes(Fixes),
      FMetadata(std::move(Metadata)) {}

std::shared_ptr<const TWebPFrames> TWebPFrames::Read(std::shared_ptr<const std::vector<uint8_t>> Data,
                                                     const TPhotoFixes& Fixes, TPhotoMetadata Metadata) {
    const WebPData data{Data->data(), Data->size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) throw EInvalidGraphic("Invalid WebP file: its animation cannot be read");
    const int32_t width = static_cast<int32_t>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    const int32_t height = static_cast<int32_t>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    const uint32_t count = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
    const uint32_t loops = WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT);
    const bool alpha = (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ALPHA_FLAG) != 0;
    int64_t firstArea = 0;
    WebPIterator first;
    if (WebPDemuxGetFrame(demux, 1, &first)) {
        firstArea = int64_t{first.width} * first.height;
        WebPDemuxReleaseIterator(&first);
    }
    WebPDemuxDelete(demux);
    // The frames' durations and sizes from their ANMF chunk headers, in one
    // pass over the chunks the demuxer has just checked: its own iterator
    // finds frame N by walking its list from the start, which costs the count
    // squared over a file of many frames.
    std::vector<int32_t> delays;
    int64_t area = 0;  // every frame's rectangle
    if (count <= TFrameSequence::MaxFrames) {
        delays.reserve(count);
        const uint8_t* bytes = Data->data();
        const auto u24 = [bytes](size_t At) {
            return uint32_t{bytes[At]} | uint32_t{bytes[At + 1]} << 8 | uint32_t{bytes[At + 2]} << 16;
        };
        // The chunks inside the RIFF size, which the demuxer read too.
        const size_t end = std::min<size_t>(Data->size(), size_t{8} + (u24(4) | uint32_t{bytes[7]} << 24));
        size_t at = 12;  // past "RIFF", the size and "WEBP"
        while (at + 8 <= end) {
            const uint32_t size = u24(at + 4) | uint32_t{bytes[at + 7]} << 24;
            if (size > end - at - 8) break;
            // Its payload: x, y, width - 1, height - 1, duration (24 bits each), flags.
            if (std::memcmp(bytes + at, "ANMF", 4) == 0 && size >= 16) {
                area += int64_t{u24(at + 8 + 6) + 1} * (u24(at + 8 + 9) + 1);
                delays.push_back(static_cast<int32_t>(u24(at + 8 + 12)));
            }
            at += 8 + size + (size & 1);
        }
        if (delays.size() != count) throw EInvalidGraphic("Invalid WebP file: its frames cannot be read");
    } else {
        // Not played: the delays are not read (0), the canvas is checked against the first frame.
        delays.assign(count, 0);
        area = firstArea;
    }
    if (delays.empty()) throw EInvalidGraphic("Invalid WebP file: its animation holds no frame");
    TBitmapImage::CheckSize(width, height);
    // A canvas almost all of which no frame draws is refused as a GIF's screen is.
    TGifScreenRule::Check(width, height, area, "Invalid WebP file: its canvas");
    return std::make_shared<TWebPFrames>(std::move(Data), width, height, std::move(delays),
                                         static_cast<int32_t>(loops), alpha, Fixes, std::move(Metadata));
}

std::unique_ptr<TFrameComposer> TWebPFrames::MakeComposer() const {
    return std::make_unique<TOwningWebPComposer>(std::static_pointer_cast<const TWebPFrames>(shared_from_this()));
}

std::shared_ptr<TBitmapImage> ComposeWebPFrame(const TWebPFrames& Frames, int32_t Index) {
    TWebPComposer composer(Frames);
    return composer.Compose(Index);
}

}  // namespace quenlix
