#include "quenlix/pixelops/StripPass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/framework/gdi/RowConvert.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

namespace {

// About 32 K pixels a strip: 96 KB of buffer beside 128 KB of 32-bit rows, well
// inside a core's second-level cache.
constexpr int64_t StripPixels = 32768;
// Strips per thread below which a picture stays on the calling thread (about a
// quarter megapixel, as for the passes themselves).
constexpr int64_t MinStripsPerThread = 8;
// The strips already run on all cores, so a pass on one strip must stay on its
// thread: a strip is below the passes' own thresholds (its bytes, with up to 3
// bytes of row padding per pixel, included). A row wider than a strip makes a
// strip of its own: the row passes keep it on one thread, the byte passes
// split it only beyond a megabyte.
static_assert(StripPixels < PassPixelsPerThread);
static_assert(6 * StripPixels <= PassBytesPerThread);

int32_t RowsPerStrip(int32_t Width) {
    return static_cast<int32_t>(std::max<int64_t>(1, StripPixels / std::max(Width, 1)));
}

// One buffer of Bytes per thread, made before any pixel is written, so running
// out of memory leaves the picture as it was.
class TThreadBuffers {
public:
    TThreadBuffers(int64_t Threads, size_t Bytes)
        : FBytes(Bytes), FStore(new (std::nothrow) uint8_t[Bytes * static_cast<size_t>(std::max<int64_t>(Threads, 1))]) {
        if (!FStore) throw EOutOfMemory("Out of memory");
    }
    uint8_t* operator[](int64_t Thread) const { return FStore.get() + static_cast<size_t>(Thread) * FBytes; }

private:
    size_t FBytes;
    std::unique_ptr<uint8_t[]> FStore;
};

// Runs Body(strip view, first image row) over every strip of Image, on all cores.
template <typename Body>
void ForEachStrip(const TBitmapImage& Image, Body&& body) {
    const int32_t width = Image.Width();
    const int32_t height = Image.Height();
    const int32_t rowBytes = TStripPass::RowBytesFor(width);
    const int32_t rowsPerStrip = std::min(RowsPerStrip(width), height);
    const int64_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const TThreadBuffers buffers(ParallelThreads(strips, MinStripsPerThread),
                                 static_cast<size_t>(rowBytes) * static_cast<size_t>(rowsPerStrip));
    ParallelForIndexed(strips, MinStripsPerThread, [&](int64_t first, int64_t end, int64_t thread) {
        for (int64_t s = first; s < end; ++s) {
            const auto top = static_cast<int32_t>(s * rowsPerStrip);
            const int32_t rows = std::min(rowsPerStrip, height - top);
            body(TPixelView{buffers[thread], width, rows, rowBytes}, top);
        }
    });
}

}  // namespace

bool TStripPass::Supports(const TBitmapImage* Image) {
    return Image != nullptr && Image->Width() > 0 && Image->Height() > 0 &&
           (Image->BitsPerPixel() == 24 || Image->BitsPerPixel() == 32);
}

void TStripPass::Apply(TBitmapImage& Image, const TRowPass& Pass) {
    const TRowConverter in = RowConverter(Image.BitsPerPixel(), 24);
    const TRowConverter out =
        RowConverter(24, Image.BitsPerPixel(), Image.HasAlpha() ? TFourthByte::Keep : TFourthByte::Zero);
    ForEachStrip(Image, [&](const TPixelView& strip, int32_t top) {
        for (int32_t r = 0; r < strip.Height; ++r) in(Image.ScanLine(top + r), strip.Row(r), strip.Width);
        Pass(strip);
        for (int32_t r = 0; r < strip.Height; ++r) out(strip.Row(r), Image.ScanLine(top + r), strip.Width);
    });
}

void TStripPass::Read(const TBitmapImage& Image, const TRowPass& Pass) {
    const TRowConverter in = RowConverter(Image.BitsPerPixel(), 24);
    ForEachStrip(Image, [&](const TPixelView& strip, int32_t top) {
        for (int32_t r = 0; r < strip.Height; ++r) in(Image.ScanLine(top + r), strip.Row(r), strip.Width);
        Pass(strip);
    });
}

void TStripPass::FlipVertical(TBitmapImage& Image) {
    const int32_t width = Image.Width();
    const int32_t height = Image.Height();
    if (width <= 0 || height <= 0) return;
    if (Image.HasAlpha()) {
        // Alpha goes with its colour: whole rows change places.
        const size_t bytes = static_cast<size_t>(width) * 4;
        std::unique_ptr<uint8_t[]> spare(new uint8_t[bytes]);
        for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::memcpy(spare.get(), Image.ScanLine(top), bytes);
            std::memcpy(Image.ScanLine(top), Image.ScanLine(bottom), bytes);
            std::memcpy(Image.ScanLine(bottom), spare.get(), bytes);
        }
        return;
    }
    const TRowConverter in = RowConverter(Image.BitsPerPixel(), 24);
    const TRowConverter out = RowConverter(24, Image.BitsPerPixel());
    // Row pairs (top, bottom), the middle row of an odd height paired with itself:
    // each goes through the 24-bit form, as the buffer's round trip does.
    const int64_t pairs = (height + 1) / 2;
    const int32_t rowBytes = RowBytesFor(width);
    const int64_t minPairs = MinStripsPerThread * RowsPerStrip(width);
    const TThreadBuffers buffers(ParallelThreads(pairs, minPairs), 2 * static_cast<size_t>(rowBytes));
    ParallelForIndexed(pairs, minPairs, [&](int64_t first, int64_t end, int64_t thread) {
        uint8_t* upper = buffers[thread];
        uint8_t* lower = upper + rowBytes;
        for (int64_t i = first; i < end; ++i) {
            const auto top = static_cast<int32_t>(i);
            const int32_t bottom = height - 1 - top;
            in(Image.ScanLine(top), upper, width);
            in(Image.ScanLine(bottom), lower, width);
            out(lower, Image.ScanLine(top), width);
            out(upper, Image.ScanLine(bottom), width);
        }
    });
}

}  // namespace quenlix
