#include "quenlix/codecs/PngImageData.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <zlib.h>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/codecs/DeflateStrip.h"

namespace quenlix {

namespace {

// libpng's defaults for image data: zlib's default level and, since the rows
// are filtered, the filtered strategy.
constexpr int Level = 6;
constexpr int Strategy = Z_FILTERED;
// How far back deflate can refer: the part of the stream before a strip that
// its compressor must see.
constexpr size_t DictionaryBytes = 32 * 1024;

}  // namespace

// One strip's piece of the stream and the checksum of the bytes it holds.
struct TPngImageData::TStrip {
    std::vector<uint8_t> Piece;
    uLong Adler = 0;
    size_t Length = 0;
};

// What a thread reuses from one strip to the next.
struct TPngImageData::TWorkspace {
    explicit TWorkspace(size_t RowBytes) : Row(RowBytes), Above(RowBytes), Deflate(Level, Strategy) {}
    std::vector<uint8_t> Row;
    std::vector<uint8_t> Above;
    std::vector<uint8_t> Filtered;  // the dictionary's rows, then the strip's
    TDeflateStrip Deflate;
};

TPngImageData::TPngImageData(const uint8_t* const* Rows, int32_t Width, int32_t Height, TPngChannels Channels,
                             size_t StripBytes)
    : FRows(Rows),
      FWidth(Width),
      FHeight(Height),
      FChannels(Channels),
      FFilter(Width, Height, PngBytesPerPixel(Channels)) {
    const size_t filtered = FFilter.FilteredBytes();
    const size_t total = filtered * static_cast<size_t>(Height);
    StripBytes = std::max<size_t>(StripBytes, 1);
    const auto strips = static_cast<int64_t>(std::max<size_t>(1, (total + StripBytes - 1) / StripBytes));
    // The rows spread evenly over the strips, so that they take alike long.
    FRowsPerStrip = std::max<int64_t>(1, (Height + strips - 1) / strips);
    FStripCount = (Height + FRowsPerStrip - 1) / FRowsPerStrip;
    FDictionaryRows = static_cast<int64_t>((DictionaryBytes + filtered - 1) / filtered);
}

void TPngImageData::MakeStrip(int64_t Index, TWorkspace& Work, TStrip& Strip) const {
    const int64_t begin = Index * FRowsPerStrip;
    const int64_t end = std::min<int64_t>(FHeight, begin + FRowsPerStrip);
    // The rows before the strip are filtered again here rather than waiting for
    // the strip before: a filtered row depends only on its row and the one above.
    const int64_t first = std::max<int64_t>(0, begin - FDictionaryRows);
    const size_t filtered = FFilter.FilteredBytes();
    Work.Filtered.resize(static_cast<size_t>(end - first) * filtered);
    const uint8_t* above = nullptr;
    if (first > 0) {
        PackPngRow(FRows[first - 1], FWidth, FChannels, Work.Above.data());
        above = Work.Above.data();
    }
    for (int64_t y = first; y < end; ++y) {
        PackPngRow(FRows[y], FWidth, FChannels, Work.Row.data());
        FFilter.Filter(Work.Row.data(), above, Work.Filtered.data() + static_cast<size_t>(y - first) * filtered);
        std::swap(Work.Row, Work.Above);
        above = Work.Above.data();
    }
    const size_t before = static_cast<size_t>(begin - first) * filtered;
    const uint8_t* data = Work.Filtered.data() + before;
    Strip.Length = static_cast<size_t>(end - begin) * filtered;
    Strip.Adler = adler32_z(adler32_z(0, nullptr, 0), data, Strip.Length);
    Strip.Piece.clear();
    if (Index == 0) TDeflateStrip::AppendHeader(Level, Strategy, Strip.Piece);
    Work.Deflate.Compress(Work.Filtered.data(), before, data, Strip.Length, Index == FStripCount - 1, Strip.Piece);
}

void TPngImageData::Write(const std::function<void(const std::vector<uint8_t>&)>& Emit) const {
    const int64_t threads = ParallelThreads(FStripCount, 1);
    const int64_t batch = threads * StripsPerThread;
    std::vector<std::unique_ptr<TWorkspace>> work(static_cast<size_t>(threads));
    std::vector<TStrip> strips(static_cast<size_t>(std::min(batch, FStripCount)));
    uLong adler = adler32_z(0, nullptr, 0);
    for (int64_t first = 0; first < FStripCount; first += batch) {
        const int64_t count = std::min(batch, FStripCount - first);
        ParallelForIndexed(count, 1, [&](int64_t Begin, int64_t End, int64_t Thread) {
            auto& workspace = work[static_cast<size_t>(Thread)];
            if (!workspace) workspace = std::make_unique<TWorkspace>(FFilter.RowBytes());
            for (int64_t s = Begin; s < End; ++s) MakeStrip(first + s, *workspace, strips[static_cast<size_t>(s)]);
        });
        for (int64_t s = 0; s < count; ++s) {
            TStrip& strip = strips[static_cast<size_t>(s)];
            adler = adler32_combine(adler, strip.Adler, static_cast<z_off_t>(strip.Length));
            if (first + s == FStripCount - 1)
                for (const int shift : {24, 16, 8, 0}) strip.Piece.push_back(static_cast<uint8_t>(adler >> shift));
            Emit(strip.Piece);
        }
    }
}

}  // namespace quenlix
