#include "quenlix/pixelops/RotatePass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "quenlix/framework/classes/ParallelFor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quenlix {

namespace {

// Tiles of 128 target rows by 32 target columns: the 32 source rows they come
// from are read for 128 pixels each (512 bytes of a 32-bit picture: whole runs
// of memory rather than a line or two per row, which the memory serves far
// better), and stay in the first-level cache while the tile is written.
constexpr int32_t Tile = 32;
constexpr int32_t TileRows = 128;
// Pixels per thread below which the turn stays on the calling thread.
constexpr int64_t MinPixelsPerThread = 262144;
// Targets from this size on are written with streaming stores.
constexpr size_t StreamingBytes = size_t{8} << 20;

// Where target pixel (tx, ty) comes from in a source of Width x Height:
// a clockwise turn takes target column tx from source row Height - 1 - tx,
// a counter-clockwise one from source row tx read right to left.
struct TSourceWalk {
    const uint8_t* Origin;  // source of target pixel (0, 0)
    int64_t AlongRow;       // byte step of the source for tx + 1
    int64_t DownRows;       // byte step of the source for ty + 1
};

TSourceWalk Walk(const TBitmapImage& Source, TRotation Turn, int Bytes) {
    const int32_t w = Source.Width();
    const int32_t h = Source.Height();
    const int64_t stride = Source.Stride();
    if (Turn == TRotation::Clockwise) return {Source.ScanLine(h - 1), -stride, Bytes};
    return {Source.ScanLine(0) + static_cast<int64_t>(w - 1) * Bytes, stride, -Bytes};
}

template <typename Pixel, Pixel Mask>
void MoveTile(const TSourceWalk& From, TBitmapImage& Target, int32_t Top, int32_t Bottom, int32_t Left, int32_t Right) {
    for (int32_t ty = Top; ty < Bottom; ++ty) {
        auto* out = reinterpret_cast<Pixel*>(Target.ScanLine(ty)) + Left;
        const uint8_t* in = From.Origin + ty * From.DownRows + Left * From.AlongRow;
        for (int32_t tx = Left; tx < Right; ++tx, in += From.AlongRow) {
            Pixel p;
            std::memcpy(&p, in, sizeof p);
            *out++ = p & Mask;
        }
    }
}

void MoveTile24(const TSourceWalk& From, TBitmapImage& Target, int32_t Top, int32_t Bottom, int32_t Left, int32_t Right) {
    for (int32_t ty = Top; ty < Bottom; ++ty) {
        uint8_t* out = Target.ScanLine(ty) + 3 * static_cast<int64_t>(Left);
        const uint8_t* in = From.Origin + ty * From.DownRows + Left * From.AlongRow;
        for (int32_t tx = Left; tx < Right; ++tx, in += From.AlongRow, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

// A picture with alpha keeps its fourth byte; the device format's is cleared.
// Streaming: the target's rows are 16-byte aligned, and its blocks are stored
// past the caches (the picture is far larger than they are, and a plain store
// would first read each line of the target it fills).
template <uint32_t Kept, bool Streaming>
void MoveTile32(const TSourceWalk& From, TBitmapImage& Target, int32_t Top, int32_t Bottom, int32_t Left,
                int32_t Right) {
#if defined(__SSE2__)
    // Blocks of 4 x 4 pixels: four runs of four source pixels (one target
    // column each, consecutive in memory) transposed into four target rows.
    const int32_t blockBottom = Top + (Bottom - Top) / 4 * 4;
    const int32_t blockRight = Left + (Right - Left) / 4 * 4;
    const __m128i colour = _mm_set1_epi32(static_cast<int>(Kept));
    const bool reversed = From.DownRows < 0;  // the counter-clockwise turn reads its runs right to left
    for (int32_t ty = Top; ty < blockBottom; ty += 4) {
        const uint8_t* column = From.Origin + ty * From.DownRows;
        for (int32_t tx = Left; tx < blockRight; tx += 4) {
            __m128i run[4];
            for (int k = 0; k < 4; ++k) {
                const uint8_t* in = column + (tx + k) * From.AlongRow;
                run[k] = reversed ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 12)), 0x1B)
                                  : _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            }
            const __m128i low01 = _mm_unpacklo_epi32(run[0], run[1]);
            const __m128i low23 = _mm_unpacklo_epi32(run[2], run[3]);
            const __m128i high01 = _mm_unpackhi_epi32(run[0], run[1]);
            const __m128i high23 = _mm_unpackhi_epi32(run[2], run[3]);
            const __m128i rows[4] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                                     _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
            for (int j = 0; j < 4; ++j) {
                auto* out = reinterpret_cast<__m128i*>(Target.ScanLine(ty + j) + 4 * static_cast<int64_t>(tx));
                if constexpr (Streaming) {
                    _mm_stream_si128(out, _mm_and_si128(rows[j], colour));
                } else {
                    _mm_storeu_si128(out, _mm_and_si128(rows[j], colour));
                }
            }
        }
    }
    if (blockRight < Right) MoveTile<uint32_t, Kept>(From, Target, Top, blockBottom, blockRight, Right);
    MoveTile<uint32_t, Kept>(From, Target, blockBottom, Bottom, Left, Right);
#else
    MoveTile<uint32_t, Kept>(From, Target, Top, Bottom, Left, Right);
#endif
}

// Whether a 32-bit target takes streaming stores: rows 16-byte aligned (tiles
// start at multiples of 32 pixels) and far larger than the caches.
bool StreamsInto(const TBitmapImage& Target) {
#if defined(__SSE2__)
    return Target.Stride() % 16 == 0 && reinterpret_cast<uintptr_t>(Target.ScanLine(0)) % 16 == 0 &&
           Target.SizeInBytes() >= StreamingBytes;
#else
    (void)Target;
    return false;
#endif
}

void MoveTileOf(int Bytes, const TSourceWalk& From, TBitmapImage& Target, int32_t Top, int32_t Bottom, int32_t Left,
                int32_t Right) {
    switch (Bytes) {
        case 2: return MoveTile<uint16_t, 0xFFFF>(From, Target, Top, Bottom, Left, Right);
        case 3: return MoveTile24(From, Target, Top, Bottom, Left, Right);
        default:
            if (StreamsInto(Target)) {
                if (Target.HasAlpha()) return MoveTile32<0xFFFFFFFF, true>(From, Target, Top, Bottom, Left, Right);
                return MoveTile32<0x00FFFFFF, true>(From, Target, Top, Bottom, Left, Right);
            }
            if (Target.HasAlpha()) return MoveTile32<0xFFFFFFFF, false>(From, Target, Top, Bottom, Left, Right);
            return MoveTile32<0x00FFFFFF, false>(From, Target, Top, Bottom, Left, Right);
    }
}

std::unique_ptr<TBitmapImage> NewTarget(const TBitmapImage& Image) {
    auto target = std::make_unique<TBitmapImage>(Image.Height(), Image.Width(), Image.Format());
    target->SetAlphaFormat(Image.AlphaFormat());
    return target;
}

void ClearFiller(TBitmapImage& Target, int32_t Top, int32_t Bottom) {
    const size_t used = static_cast<size_t>(Target.Width()) * static_cast<size_t>(Target.BitsPerPixel() / 8);
    const size_t filler = static_cast<size_t>(Target.Stride()) - used;
    if (filler == 0) return;
    for (int32_t ty = Top; ty < Bottom; ++ty) std::memset(Target.ScanLine(ty) + used, 0, filler);
}

}  // namespace

bool TRotatePass::Supports(const TBitmapImage& Image) {
    const int bits = Image.BitsPerPixel();
    return bits == 16 || bits == 24 || bits == 32;
}

std::unique_ptr<TBitmapImage> TRotatePass::Turned(const TBitmapImage& Image, TRotation Turn) {
    auto target = NewTarget(Image);
    const int bytes = Image.BitsPerPixel() / 8;
    const TSourceWalk from = Walk(Image, Turn, bytes);
    const int32_t width = target->Width();
    const int32_t height = target->Height();
    const int64_t tileRows = (height + TileRows - 1) / TileRows;
    const int64_t minPerThread = std::max<int64_t>(1, MinPixelsPerThread / (int64_t{TileRows} * width));
    ParallelFor(tileRows, minPerThread, [&](int64_t first, int64_t end) {
        for (int64_t t = first; t < end; ++t) {
            const auto top = static_cast<int32_t>(t * TileRows);
            const int32_t bottom = std::min(top + TileRows, height);
            for (int32_t left = 0; left < width; left += Tile)
                MoveTileOf(bytes, from, *target, top, bottom, left, std::min(left + Tile, width));
            ClearFiller(*target, top, bottom);
        }
#if defined(__SSE2__)
        _mm_sfence();  // the streamed stores are seen before the image is handed on
#endif
    });
    return target;
}

std::unique_ptr<TBitmapImage> TRotatePass::TurnedReference(const TBitmapImage& Image, TRotation Turn) {
    auto target = NewTarget(Image);
    const int bytes = Image.BitsPerPixel() / 8;
    const int32_t w = Image.Width();
    const int32_t h = Image.Height();
    for (int32_t ty = 0; ty < target->Height(); ++ty) {
        for (int32_t tx = 0; tx < target->Width(); ++tx) {
            const int32_t sx = Turn == TRotation::Clockwise ? ty : w - 1 - ty;
            const int32_t sy = Turn == TRotation::Clockwise ? h - 1 - tx : tx;
            uint8_t* out = target->ScanLine(ty) + static_cast<int64_t>(tx) * bytes;
            std::memcpy(out, Image.ScanLine(sy) + static_cast<int64_t>(sx) * bytes, static_cast<size_t>(bytes));
            if (bytes == 4 && !Image.HasAlpha()) out[3] = 0;
        }
    }
    ClearFiller(*target, 0, target->Height());
    return target;
}

}  // namespace quenlix
