#pragma once
// TPngRowFilter: the filter libpng's writer gives each row of an 8-bit picture
// by default, chosen the way libpng chooses it, so that rows we filter
// ourselves are the very bytes libpng would compress. Each allowed filter
// (None, Sub, Up, Average, Paeth, in that order) is scored by the sum of its
// bytes read as signed (b below 128 counts b, else 256 - b); the lowest score
// wins and a tie goes to the earlier filter. As in libpng, a picture one row
// high leaves out the filters that read the row above (Up, Average, Paeth), and
// one pixel wide those that read the pixel to the left (Sub, Average, Paeth).
//
// The object is only read once made, so threads share one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenlix {

class TPngRowFilter {
public:
    // PNG's filter type bytes.
    enum TFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

    TPngRowFilter(int32_t Width, int32_t Height, int BytesPerPixel);

    // Bytes of one unfiltered row; a filtered row has one more, its type first.
    size_t RowBytes() const { return FRowBytes; }
    size_t FilteredBytes() const { return FRowBytes + 1; }

    // The filter libpng picks for Row below Above (nullptr above the first row,
    // which the filters read as zeros).
    TFilter Choose(const uint8_t* Row, const uint8_t* Above) const;
    // Writes FilteredBytes() to Out: the chosen filter's type and Row through it.
    void Filter(const uint8_t* Row, const uint8_t* Above, uint8_t* Out) const;
    // Row through the given filter, without the type byte.
    void Apply(TFilter Filter, const uint8_t* Row, const uint8_t* Above, uint8_t* Out) const;

private:
    bool Allowed(TFilter Filter) const { return (FAllowed >> Filter & 1u) != 0; }
    size_t Score(TFilter Filter, const uint8_t* Row, const uint8_t* Above, size_t Limit) const;

    size_t FRowBytes;
    size_t FBytesPerPixel;
    unsigned FAllowed = 0;       // bit (1 << filter) for each filter tried
    std::vector<uint8_t> FZeros;  // the row above the first
};

}  // namespace quenlix
