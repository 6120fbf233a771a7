#include "quenlix/codecs/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quenlix {

namespace {

// 16 bytes at a time in the compiler's generic vectors (SSE2 on x86-64, NEON
// on ARM64); the Paeth predictor 8 bytes at a time in 16-bit lanes. Each
// filter's vector form and its byte form (for the first pixel and the row's
// last few bytes) give the same bytes.
typedef uint8_t TBytes16 __attribute__((vector_size(16)));
typedef uint8_t TBytes8 __attribute__((vector_size(8)));
typedef int16_t TShorts8 __attribute__((vector_size(16)));
typedef uint16_t TWords16 __attribute__((vector_size(32)));  // a local sum only, never passed

constexpr size_t Lanes = 16;

inline TBytes16 Load(const uint8_t* From) {
    TBytes16 v;
    std::memcpy(&v, From, sizeof v);
    return v;
}

inline void Store(uint8_t* To, TBytes16 Value) { std::memcpy(To, &Value, sizeof Value); }

// Where Mask's lanes are all ones, Yes; else No.
template <class T, class TMask>
inline T Select(TMask Mask, T Yes, T No) {
    const T mask = reinterpret_cast<T>(Mask);
    return (mask & Yes) | (~mask & No);
}

inline TShorts8 Abs(TShorts8 Value) {
    const TShorts8 sign = Value >> 15;
    return (Value ^ sign) - sign;
}

inline TShorts8 Widen8(const uint8_t* From) {
    TBytes8 v;
    std::memcpy(&v, From, sizeof v);
    return __builtin_convertvector(v, TShorts8);
}

// A filtered byte's weight in the score: its distance from zero as a signed byte.
inline size_t Cost(uint8_t Value) { return Value < 128 ? Value : 256u - Value; }

inline TBytes16 Cost(TBytes16 Value) {
    const TBytes16 negated = TBytes16{} - Value;
    return Select(Value < negated, Value, negated);  // 128 stays 128
}

// The filters: byte i of a row from the row and the one above. Head serves
// the first pixel, whose left neighbour counts as zero; Body and Body16 (16
// bytes from i) the rest.
struct TNoneBytes {
    const uint8_t* Row;
    uint8_t Head(size_t i) const { return Row[i]; }
    uint8_t Body(size_t i, size_t) const { return Row[i]; }
    TBytes16 Body16(size_t i, size_t) const { return Load(Row + i); }
};
struct TSubBytes {
    const uint8_t* Row;
    uint8_t Head(size_t i) const { return Row[i]; }
    uint8_t Body(size_t i, size_t Bpp) const { return static_cast<uint8_t>(Row[i] - Row[i - Bpp]); }
    TBytes16 Body16(size_t i, size_t Bpp) const { return Load(Row + i) - Load(Row + i - Bpp); }
};
struct TUpBytes {
    const uint8_t* Row;
    const uint8_t* Above;
    uint8_t Head(size_t i) const { return static_cast<uint8_t>(Row[i] - Above[i]); }
    uint8_t Body(size_t i, size_t) const { return static_cast<uint8_t>(Row[i] - Above[i]); }
    TBytes16 Body16(size_t i, size_t) const { return Load(Row + i) - Load(Above + i); }
};
struct TAverageBytes {
    const uint8_t* Row;
    const uint8_t* Above;
    uint8_t Head(size_t i) const { return static_cast<uint8_t>(Row[i] - Above[i] / 2); }
    uint8_t Body(size_t i, size_t Bpp) const {
        return static_cast<uint8_t>(Row[i] - (Row[i - Bpp] + Above[i]) / 2);
    }
    TBytes16 Body16(size_t i, size_t Bpp) const {
        const TBytes16 a = Load(Row + i - Bpp);
        const TBytes16 b = Load(Above + i);
        return Load(Row + i) - ((a & b) + ((a ^ b) >> 1));  // (a + b) / 2 without a carry out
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
    TBytes16 Body16(size_t i, size_t Bpp) const {
        uint8_t predictors[Lanes];
        for (size_t half = 0; half < Lanes; half += 8) {
            const TShorts8 a = Widen8(Row + i + half - Bpp);
            const TShorts8 b = Widen8(Above + i + half);
            const TShorts8 c = Widen8(Above + i + half - Bpp);
            const TShorts8 pa = Abs(b - c);
            const TShorts8 pb = Abs(a - c);
            const TShorts8 pc = Abs(a + b - c - c);
            const TShorts8 predictor = Select((pa <= pb) & (pa <= pc), a, Select(pb <= pc, b, c));
            const TBytes8 bytes = __builtin_convertvector(predictor, TBytes8);
            std::memcpy(predictors + half, &bytes, sizeof bytes);
        }
        return Load(Row + i) - Load(predictors);
    }
};

// Scored in blocks of 256 bytes, so that a filter already worse than Limit
// stops early: it cannot win then. A block's 16-bit lane sums stay below 2049.
constexpr size_t ScoreBlock = 16 * Lanes;

template <class TBytes>
size_t ScoreOf(const TBytes& Bytes, size_t Bpp, size_t Count, size_t Limit) {
    size_t sum = 0;
    size_t i = 0;
    for (; i < std::min(Bpp, Count); ++i) sum += Cost(Bytes.Head(i));
    while (Count - i >= Lanes && sum <= Limit) {
        const size_t end = i + std::min(ScoreBlock, (Count - i) / Lanes * Lanes);
        TWords16 lanes{};
        for (; i < end; i += Lanes) lanes += __builtin_convertvector(Cost(Bytes.Body16(i, Bpp)), TWords16);
        for (size_t lane = 0; lane < Lanes; ++lane) sum += lanes[lane];
    }
    if (sum > Limit) return sum;
    for (; i < Count; ++i) sum += Cost(Bytes.Body(i, Bpp));
    return sum;
}

template <class TBytes>
void WriteOf(const TBytes& Bytes, size_t Bpp, size_t Count, uint8_t* Out) {
    size_t i = 0;
    for (; i < std::min(Bpp, Count); ++i) Out[i] = Bytes.Head(i);
    for (; Count - i >= Lanes; i += Lanes) Store(Out + i, Bytes.Body16(i, Bpp));
    for (; i < Count; ++i) Out[i] = Bytes.Body(i, Bpp);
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
