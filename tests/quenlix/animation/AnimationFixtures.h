#pragma once
// Animated GIF and WebP files made in the tests: GIFs through giflib's encoder
// (each frame a rectangle of the screen with its disposal, delay and
// transparent index) or as compact bytes written directly (long animations of
// tiny frames), WebPs through libwebp's WebPAnimEncoder; and the reference
// compositions: ImageMagick's -coalesce for GIF, WebPAnimDecoder for WebP.
#include <cstdint>
#include <string>
#include <vector>

struct TGifFrameSpec {
    int32_t Left, Top, Width, Height;
    int Disposal;     // 0-3
    int Transparent;  // -1: none
    int DelayCs;      // hundredths of a second
    bool Interlaced;
    int Seed;         // picks the frame's indices (0-3)
};

// A GIF of Width x Height with a 4-colour table, NETSCAPE2.0 with Loops
// unless Loops < 0.
std::string MakeAnimatedGif(int32_t Width, int32_t Height, const std::vector<TGifFrameSpec>& Frames, int Loops = 0);

// A GIF of Width x Height holding Count frames of one pixel each, written
// byte by byte (about 22 bytes a frame); frame i is colour i % 4 at
// (i % Width, (i / Width) % Height), delay 4 cs, disposal none.
std::string MakeLongGif(int32_t Width, int32_t Height, int32_t Count);

// A frame as B, G, R, A rows, top first.
using TRgbaFrame = std::vector<uint8_t>;

// ImageMagick's coalesced frames of a GIF (convert -coalesce), as B, G, R, A.
std::vector<TRgbaFrame> CoalesceWithImageMagick(const std::string& Gif, int32_t Width, int32_t Height);

// A lossless animated WebP of Width x Height with alpha: Count frames, each
// a moving half-transparent square over a partly transparent background, so
// the encoder uses sub-rectangles, blending and disposal.
std::string MakeAnimatedWebP(int32_t Width, int32_t Height, int Count, int Loops = 0, int DelayMs = 70);

// An animated WebP written chunk by chunk: a CanvasWidth x CanvasHeight
// canvas and Count frames, each the same 1 x 1 lossless picture at the
// canvas's corner (about 50 bytes a frame); frame i lasts 20 + 10 * (i % 5) ms.
std::string MakeTinyFramesWebP(int32_t CanvasWidth, int32_t CanvasHeight, int32_t Count);

// Every frame as WebPAnimDecoder composes it, as B, G, R, A.
std::vector<TRgbaFrame> DecodeWithWebPAnimDecoder(const std::string& WebP);
