#pragma once
// TPngImageData: the image data of a PNG file (what its IDAT chunks hold) made
// on all cores. The rows are filtered as libpng's writer filters them
// (TPngRowFilter) and cut into strips of whole rows; each strip is deflated by
// its own zlib stream at libpng's default level and strategy (6, filtered),
// primed with the 32 KB of filtered data before it (TDeflateStrip), and the
// pieces are joined into one zlib stream with their Adler-32 sums combined.
// The strips go a batch at a time (a few per core), so the memory taken stays
// a few strips whatever the picture's size. A picture of one strip stays on
// the calling thread.
//
// The stream inflates to the bytes libpng would have compressed; it differs from
// libpng's compressed bytes only at the strips' seams (a few bytes each).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "quenlix/codecs/PngRowFilter.h"
#include "quenlix/codecs/PngRowPacker.h"

namespace quenlix {

class TPngImageData {
public:
    // Filtered bytes per strip: large enough that the seams and the per-strip
    // start (the dictionary) cost nothing measurable, small enough that a
    // batch of strips stays a few MB and both cores finish together.
    static constexpr size_t DefaultStripBytes = 256 * 1024;
    // Strips per core in a batch.
    static constexpr int64_t StripsPerThread = 2;

    // Rows[y]: row y of the picture as 32-bit pixels (blue, green, red, alpha or
    // a filler byte); they must outlive Write.
    TPngImageData(const uint8_t* const* Rows, int32_t Width, int32_t Height, TPngChannels Channels,
                  size_t StripBytes = DefaultStripBytes);

    int64_t StripCount() const { return FStripCount; }

    // Makes the zlib stream and hands it to Emit piece by piece, in order, one
    // piece per strip: the first begins with the zlib header and the last ends
    // with the checksum. An exception from Emit or from compressing ends it.
    void Write(const std::function<void(const std::vector<uint8_t>&)>& Emit) const;

private:
    struct TStrip;
    struct TWorkspace;
    void MakeStrip(int64_t Index, TWorkspace& Work, TStrip& Strip) const;

    const uint8_t* const* FRows;
    int32_t FWidth;
    int32_t FHeight;
    TPngChannels FChannels;
    TPngRowFilter FFilter;
    int64_t FRowsPerStrip = 1;
    int64_t FStripCount = 1;
    int64_t FDictionaryRows = 1;  // rows before a strip that hold its 32 KB dictionary
};

}  // namespace quenlix
