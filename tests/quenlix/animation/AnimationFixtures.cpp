/*
 * Builds small GIF and WebP animations as byte strings and turns such strings into lists of
 * full-canvas frames for comparison. Each format has one maker that goes through its library's
 * encoder and one that writes the container by hand, which keeps files with very many frames small
 * and quick to make. The two GIF makers share one colour table. Both decoding functions return the
 * same frame layout, so their results can be compared byte for byte with another decoder's output.
 * Decoding a GIF runs ImageMagick's convert as a separate process and passes data through
 * temporary files, while the rest works in memory.
 */
#include "AnimationFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

#include <gif_lib.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// The write callback for giflib. UserData is the string whose address was given to EGifOpen, and
// returning the full length tells giflib that everything was written.
int AppendGif(GifFileType* Gif, const GifByteType* Data, int Length) {
    static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Data), static_cast<size_t>(Length));
    return Length;
}

// Sends the 11-byte application name, then a sub-block of a 1 and the loop count, low byte first:
// 300 is 0x012C and goes out as 1, 0x2C, 0x01. A count of 0 means repeat for ever. Only 16 bits
// are stored.
void PutLoopExtension(GifFileType* Gif, int Loops) {
    EGifPutExtensionLeader(Gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(Gif, 11, "NETSCAPE2.0");
    const unsigned char count[3] = {1, static_cast<unsigned char>(Loops & 0xFF), static_cast<unsigned char>(Loops >> 8)};
    EGifPutExtensionBlock(Gif, 3, count);
    EGifPutExtensionTrailer(Gif);
}

// Index i in a frame shows entry i. The entries are red, green, blue, while the decoded frames
// hold blue first.
const GifColorType Colors[4] = {{200, 10, 20}, {0, 128, 255}, {77, 66, 55}, {250, 240, 5}};

// mkstemp needs the six X's at the end and overwrites them in place, so the suffix can only be
// added afterwards. The suffix matters because convert takes the input format from it.
std::string TempName(const char* Suffix) {
    char name[] = "/tmp/quenlix-animXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("no temporary file");
    close(fd);
    std::remove(name);
    return std::string(name) + Suffix;
}

}  // namespace

std::string MakeAnimatedGif(int32_t Width, int32_t Height, const std::vector<TGifFrameSpec>& Frames, int Loops) {
    std::string bytes;
    int error = 0;
    ColorMapObject* map = GifMakeMapObject(4, Colors);
    GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
    // Selects GIF89a, the version that has the loop and graphics control extensions used below.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Width, Height, 2, 0, map);
    if (Loops >= 0) PutLoopExtension(gif, Loops);
    for (const TGifFrameSpec& f : Frames) {
        // The control block applies to the next image only, so it has to be written right before
        // each image descriptor.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.Disposal;
        gcb.DelayTime = f.DelayCs;
        gcb.TransparentColor = f.Transparent < 0 ? NO_TRANSPARENT_COLOR : f.Transparent;
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlaced, nullptr);
        std::vector<std::vector<GifPixelType>> rows(static_cast<size_t>(f.Height));
        // Fills the frame with a diagonal pattern of the four indices. With Seed 0, row 0 runs 0,
        // 3, 2, 1 and row 1 starts at 1; another seed shifts the pattern, so successive frames can
        // differ.
        for (int32_t y = 0; y < f.Height; ++y)
            for (int32_t x = 0; x < f.Width; ++x)
                rows[static_cast<size_t>(y)].push_back(static_cast<GifPixelType>((x * 3 + y * 5 + f.Seed) % 4));
        auto put = [&](int32_t y) { EGifPutLine(gif, rows[static_cast<size_t>(y)].data(), f.Width); };
        if (f.Interlaced) {
            // giflib writes rows in the order it is given them, so the four interlace passes are
            // made here. Height 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            const int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int32_t y = start[p]; y < f.Height; y += step[p]) put(y);
        } else {
            for (int32_t y = 0; y < f.Height; ++y) put(y);
        }
    }
    EGifCloseFile(gif, &error);
    // The screen descriptor took its own copy of the map, which goes with the closed file; this
    // one still has to be freed.
    GifFreeMapObject(map);
    return bytes;
}

std::string MakeLongGif(int32_t Width, int32_t Height, int32_t Count) {
    std::string b = "GIF89a";
    auto u16 = [&b](int v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(Width);
    u16(Height);
    b += static_cast<char>(0x81);  // global table of 4 colours
    b += '\0';
    b += '\0';
    for (const GifColorType& c : Colors) b += {static_cast<char>(c.Red), static_cast<char>(c.Green), static_cast<char>(c.Blue)};
    // A frame takes 23 bytes: 8 for the control extension, 10 for the image descriptor and 5 for
    // the pixel data. The extra byte is the trailer.
    b.reserve(b.size() + static_cast<size_t>(Count) * 23 + 1);
    for (int32_t i = 0; i < Count; ++i) {
        b += {'\x21', '\xF9', '\x04', '\x04', '\x04', '\x00', '\x00', '\x00'};  // keep, 4 cs
        b += '\x2C';
        // The pixel walks along the rows and wraps: with Width 10, frame 23 lands at (3, 2).
        u16(i % Width);
        u16((i / Width) % Height);
        u16(1);
        u16(1);
        b += '\0';
        // Minimum code size 2; codes clear (4), the index, end (5), three bits each.
        const int index = i % 4;
        // Codes are packed from the low bit up: clear fills bits 0 to 2, the index bits 3 to 5,
        // and end, 5 << 6 = 0x140, is split into 0x40 here and 0x01 in the next byte. Index 3
        // gives 0x5C, 0x01. The bytes before are the minimum code size and the block length; the 0
        // after ends the data.
        b += {'\x02', '\x02', static_cast<char>(4 | (index << 3) | 0x40), '\x01', '\x00'};
    }
    b += '\x3B';
    return b;
}

std::vector<TRgbaFrame> CoalesceWithImageMagick(const std::string& Gif, int32_t Width, int32_t Height) {
    const std::string in = TempName(".gif"), out = TempName(".rgba");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before convert reads it.
    std::ofstream(in, std::ios::binary).write(Gif.data(), static_cast<std::streamsize>(Gif.size()));
    const std::string command = "convert " + in + " -coalesce -depth 8 rgba:" + out;
    const int status = std::system(command.c_str());
    std::ifstream file(out, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(in.c_str());
    std::remove(out.c_str());
    // Checked only after both files are removed, so a failed run leaves nothing behind.
    if (status != 0) throw std::runtime_error("ImageMagick's convert failed: " + command);
    const size_t frameBytes = static_cast<size_t>(Width) * Height * 4;
    std::vector<TRgbaFrame> frames;
    // The raw output has no header, so Width and Height must be the GIF's screen size for the cuts
    // to fall between frames. An incomplete frame at the end is dropped.
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
        TRgbaFrame f(raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
        // convert writes red first; swapping bytes 0 and 2 of each pixel gives blue first.
        for (size_t p = 0; p < f.size(); p += 4) std::swap(f[p], f[p + 2]);
        frames.push_back(std::move(f));
    }
    return frames;
}

std::string MakeAnimatedWebP(int32_t Width, int32_t Height, int Count, int Loops, int DelayMs) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = Loops;
    options.allow_mixed = 0;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(Width, Height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    // Keeps the colour values of fully transparent pixels, which the encoder may otherwise change.
    config.exact = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = Width;
    picture.height = Height;
    WebPPictureAlloc(&picture);
    int timestamp = 0;
    for (int i = 0; i < Count; ++i) {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                // Background: opaque left half, transparent right half.
                uint32_t argb = x < Width / 2 ? 0xFF2040C0u : 0x00000000u;
                // The 4 x 4 square moves 3 right and 2 down a frame and wraps: at Width 20 its x
                // runs 0, 3, up to 15, then 2. Width and Height must be above 4, or the remainder
                // has no valid divisor.
                const int32_t sx = (i * 3) % (Width - 4), sy = (i * 2) % (Height - 4);
                if (x >= sx && x < sx + 4 && y >= sy && y < sy + 4)
                    argb = (0x80u << 24) | (static_cast<uint32_t>(40 * i & 0xFF) << 16) | 0xC000u | 0x30u;
                // Rows are argb_stride pixels apart, which need not equal the width.
                picture.argb[static_cast<size_t>(y) * picture.argb_stride + x] = argb;
            }
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        timestamp += DelayMs;
    }
    // A null picture marks the end time. Three frames of 70 ms start at 0, 70 and 140, and this
    // call at 210 gives the last one its length.
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    WebPPictureFree(&picture);
    WebPAnimEncoderDelete(encoder);
    if (bytes.empty()) throw std::runtime_error("WebPAnimEncoder failed");
    return bytes;
}

std::string MakeTinyFramesWebP(int32_t CanvasWidth, int32_t CanvasHeight, int32_t Count) {
    const uint8_t pixel[4] = {40, 80, 160, 255};
    uint8_t* encoded = nullptr;
    const size_t encodedSize = WebPEncodeLosslessBGRA(pixel, 1, 1, 4, &encoded);
    if (encodedSize < 20) throw std::runtime_error("WebPEncodeLosslessBGRA failed");
    // The VP8L chunk, past "RIFF", its size and "WEBP".
    const std::string bitstream(reinterpret_cast<const char*>(encoded) + 12, encodedSize - 12);
    WebPFree(encoded);
    std::string out;
    // Appends the lowest Bytes bytes of the value, low byte first, as RIFF stores numbers.
    const auto put = [&out](uint32_t Value, int Bytes) {
        for (int i = 0; i < Bytes; ++i) out.push_back(static_cast<char>(Value >> (8 * i)));
    };
    out = "RIFF";
    put(0, 4);  // the size, filled in at the end
    out += "WEBPVP8X";
    put(10, 4);
    put(0x02 | 0x10, 4);  // animation, alpha
    // Canvas sizes are stored less one in three bytes; the zeros for the frame size below mean 1 x
    // 1 in the same way.
    put(static_cast<uint32_t>(CanvasWidth - 1), 3);
    put(static_cast<uint32_t>(CanvasHeight - 1), 3);
    out += "ANIM";
    put(6, 4);
    put(0, 4);  // background
    put(0, 2);  // loop for ever
    for (int32_t i = 0; i < Count; ++i) {
        out += "ANMF";
        // The payload is 16 bytes of frame header (five 3-byte fields and a flag byte), then the
        // picture chunk, padded to an even length.
        put(static_cast<uint32_t>(16 + bitstream.size() + (bitstream.size() & 1)), 4);
        put(0, 3), put(0, 3);  // at the corner
        put(0, 3), put(0, 3);  // 1 x 1
        put(static_cast<uint32_t>(20 + 10 * (i % 5)), 3);
        put(0, 1);
        out += bitstream;
        if (bitstream.size() & 1) out.push_back('\0');
    }
    // The RIFF size leaves out its own tag and size field, the first 8 bytes.
    const auto riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(riff >> (8 * i));
    return out;
}

std::vector<TRgbaFrame> DecodeWithWebPAnimDecoder(const std::string& WebP) {
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    // Only points into the string, which must stay alive and unchanged until the decoder is
    // deleted.
    const WebPData data{reinterpret_cast<const uint8_t*>(WebP.data()), WebP.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) throw std::runtime_error("WebPAnimDecoderNew failed");
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    std::vector<TRgbaFrame> frames;
    uint8_t* buffer = nullptr;
    int timestamp = 0;
    // The buffer belongs to the decoder and is reused by the next call, so each canvas is copied
    // out at once.
    while (WebPAnimDecoderGetNext(decoder, &buffer, &timestamp))
        frames.emplace_back(buffer, buffer + static_cast<size_t>(info.canvas_width) * info.canvas_height * 4);
    WebPAnimDecoderDelete(decoder);
    return frames;
}
