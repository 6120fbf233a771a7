#include "quenlix/codecs/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quenlix {

namespace {

// A filtered byte's weight in the score: its distance from zero as a signed byte.
inline size_t Cost(uint8_t Value) { return Value < 128 ? Value : 256u - Value; }

// Each filter gives byte i of a row from the row and the one above; the first
// pixel (Head, i below the pixel size) has no left neighbour, which counts as zero.
struct TNoneBytes {
    const uint8_t* Row;
    uint8_t Head(size_t i) const { return Row[i]; }
    uint8_t Body(size_t i, size_t) const { return Row[i]; }
};
struct TSubBytes {
    const uint8_t* Row;
    uint8_t Head(size_t i) const { return Row[i]; }
    uint8_t Body(size_t i, size_t Bpp) const { return static_cast<uint8_t>(Row[i] - Row[i - Bpp]); }
};
struct TUpBytes {
    const uint8_t* Row;
    const uint8_t* Above;
    uint8_t Head(size_t i) const { return static_cast<uint8_t>(Row[i] - Above[i]); }
    uint8_t Body(size_t i, size_t) const { return static_cast<uint8_t>(Row[i] - Above[i]); }
};
struct TAverageBytes {
    const uint8_t* Row;
    const uint8_t* Above;
    uint8_t Head(size_t i) const { return static_cast<uint8_t>(Row[i] - Above[i] / 2); }
    uint8_t Body(size_t i, size_t Bpp) const {
        return static_cast<uint8_t>(Row[i] - (Row[i - Bpp] + Above[i]) / 2);
    }
};
struct TPaethBytes {
    const uint8_t* Row;
    const uint8_t* Above;
    uint8_t Head(size_t i) const { return static_cast<uint8_t>(Row[i] - Above[i]); }
    uint8_t Body(size_t i, size_t Bpp) const {
        const int a = Row[i - Bpp];
        const int b = Above[i];
        const int c = Above[i - Bpp];
        const int pa = std::abs(b - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + b - 2 * c);
        const int predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        return static_cast<uint8_t>(Row[i] - predictor);
    }
};

// Scored in blocks, so that a filter already worse than Limit stops early (it
// cannot win then, and the inner loop stays free of branches).
constexpr size_t ScoreBlock = 256;

template <class TBytes>
size_t ScoreOf(const TBytes& Bytes, size_t Bpp, size_t Count, size_t Limit) {
    size_t sum = 0;
    const size_t head = std::min(Bpp, Count);
    for (size_t i = 0; i < head; ++i) sum += Cost(Bytes.Head(i));
    for (size_t begin = head; begin < Count && sum <= Limit; begin += ScoreBlock) {
        const size_t end = std::min(Count, begin + ScoreBlock);
        for (size_t i = begin; i < end; ++i) sum += Cost(Bytes.Body(i, Bpp));
    }
    return sum;
}

template <class TBytes>
void WriteOf(const TBytes& Bytes, size_t Bpp, size_t Count, uint8_t* Out) {
    const size_t head = std::min(Bpp, Count);
    for (size_t i = 0; i < head; ++i) Out[i] = Bytes.Head(i);
    for (size_t i = head; i < Count; ++i) Out[i] = Bytes.Body(i, Bpp);
}

// Runs Action on the bytes of Filter.
template <class TAction>
auto WithBytes(TPngRowFilter::TFilter Filter, const uint8_t* Row, const uint8_t* Above, TAction&& Action) {
    switch (Filter) {
        case TPngRowFilter::Sub: return Action(TSubBytes{Row});
        case TPngRowFilter::Up: return Action(TUpBytes{Row, Above});
        case TPngRowFilter::Average: return Action(TAverageBytes{Row, Above});
        case TPngRowFilter::Paeth: return Action(TPaethBytes{Row, Above});
        case TPngRowFilter::None: break;
    }
    return Action(TNoneBytes{Row});
}

}  // namespace

TPngRowFilter::TPngRowFilter(int32_t Width, int32_t Height, int BytesPerPixel)
    : FRowBytes(static_cast<size_t>(Width) * static_cast<size_t>(BytesPerPixel)),
      FBytesPerPixel(static_cast<size_t>(BytesPerPixel)),
      FZeros(FRowBytes, 0) {
    bool sub = true, up = true, average = true, paeth = true;
    if (Height == 1) up = average = paeth = false;
    if (Width == 1) sub = average = paeth = false;
    FAllowed = 1u << None | unsigned{sub} << Sub | unsigned{up} << Up | unsigned{average} << Average |
               unsigned{paeth} << Paeth;
}

size_t TPngRowFilter::Score(TFilter Filter, const uint8_t* Row, const uint8_t* Above, size_t Limit) const {
    return WithBytes(Filter, Row, Above,
                     [&](const auto& Bytes) { return ScoreOf(Bytes, FBytesPerPixel, FRowBytes, Limit); });
}

TPngRowFilter::TFilter TPngRowFilter::Choose(const uint8_t* Row, const uint8_t* Above) const {
    if (FAllowed == 1u << None) return None;
    if (Above == nullptr) Above = FZeros.data();
    TFilter best = None;
    size_t bestScore = Score(None, Row, Above, std::numeric_limits<size_t>::max());
    for (const TFilter filter : {Sub, Up, Average, Paeth}) {
        if (!Allowed(filter)) continue;
        const size_t score = Score(filter, Row, Above, bestScore);
        if (score < bestScore) {
            best = filter;
            bestScore = score;
        }
    }
    return best;
}

void TPngRowFilter::Apply(TFilter Filter, const uint8_t* Row, const uint8_t* Above, uint8_t* Out) const {
    if (Above == nullptr) Above = FZeros.data();
    WithBytes(Filter, Row, Above, [&](const auto& Bytes) { WriteOf(Bytes, FBytesPerPixel, FRowBytes, Out); });
}

void TPngRowFilter::Filter(const uint8_t* Row, const uint8_t* Above, uint8_t* Out) const {
    const TFilter filter = Choose(Row, Above);
    Out[0] = filter;
    Apply(filter, Row, Above, Out + 1);
}

}  // namespace quenlix
