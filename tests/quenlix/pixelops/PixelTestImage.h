#pragma once
// Small 24-bit pixel buffers for the pixel pass tests, the all-colours
// comparison of a fast pass with its plain formula, and the pieces the
// brightness and saturation tables share.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/control/PixelBuffer.h"

using namespace quenlix;

struct TRgb {
    int R, G, B;
    friend bool operator==(const TRgb&, const TRgb&) = default;
    friend std::ostream& operator<<(std::ostream& Out, const TRgb& C) {
        return Out << "(R " << C.R << ", G " << C.G << ", B " << C.B << ")";
    }
};

// A bottom-up buffer of rows padded to 4 bytes; filler bytes start at Filler.
class TTestImage {
public:
    TTestImage(int32_t Width, int32_t Height, uint8_t Filler = 0xA5)
        : FWidth(Width), FHeight(Height), FRowBytes((3 * Width + 3) & ~3),
          FBytes(static_cast<size_t>(FRowBytes) * static_cast<size_t>(Height > 0 ? Height : 0), Filler) {}

    TPixelView View() { return {FBytes.empty() ? nullptr : FBytes.data(), FWidth, FHeight, FRowBytes}; }
    std::vector<uint8_t>& Bytes() { return FBytes; }

    void Set(int32_t X, int32_t Row, TRgb C) {
        uint8_t* p = At(X, Row);
        p[0] = static_cast<uint8_t>(C.B), p[1] = static_cast<uint8_t>(C.G), p[2] = static_cast<uint8_t>(C.R);
    }
    TRgb Get(int32_t X, int32_t Row) {
        const uint8_t* p = At(X, Row);
        return {p[2], p[1], p[0]};
    }
    void Fill(TRgb C) {
        for (int32_t r = 0; r < FHeight; ++r)
            for (int32_t x = 0; x < FWidth; ++x) Set(x, r, C);
    }

private:
    uint8_t* At(int32_t X, int32_t Row) { return FBytes.data() + static_cast<size_t>(Row) * FRowBytes + 3 * X; }

    int32_t FWidth, FHeight, FRowBytes;
    std::vector<uint8_t> FBytes;
};

using TViewPass = std::function<void(const TPixelView&)>;

// The colour one pixel has after Pass ran on it.
inline TRgb OnOnePixel(TRgb In, const TViewPass& Pass) {
    TTestImage image(1, 1);
    image.Set(0, 0, In);
    Pass(image.View());
    return image.Get(0, 0);
}

// One pixel before and after a pass of Value, named for the test listing.
struct TPixelCase {
    const char* Name;
    int32_t Value;
    TRgb In, Out;
};

inline void PrintTo(const TPixelCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The test name of an all-colours case (scalar path or the chosen one, value):
// "ScalarMinus57", "Chosen100".
inline std::string PathAndValueName(bool Scalar, int32_t Value) {
    return std::string(Scalar ? "Scalar" : "Chosen") + (Value < 0 ? "Minus" : "") +
           std::to_string(Value < 0 ? -Value : Value);
}

struct TColourMismatch {
    int64_t Count = 0;
    TRgb First{-1, -1, -1};
};

// Runs Fast and Reference (each taking a TPixelView) on all 2^24 colours,
// one red level per 256 x 256 block, blocks spread over the cores.
template <typename FastPass, typename ReferencePass>
TColourMismatch CompareAllColours(FastPass Fast, ReferencePass Reference) {
    std::atomic<int64_t> count{0};
    std::atomic<uint32_t> first{UINT32_MAX};
    ParallelFor(256, 1, [&](int64_t begin, int64_t end) {
        std::vector<uint8_t> a(256 * 256 * 3), b;
        for (int64_t red = begin; red < end; ++red) {
            for (size_t i = 0; i < 65536; ++i) {
                a[3 * i] = static_cast<uint8_t>(i & 255);
                a[3 * i + 1] = static_cast<uint8_t>(i >> 8);
                a[3 * i + 2] = static_cast<uint8_t>(red);
            }
            b = a;
            Fast(TPixelView{a.data(), 256, 256, 768});
            Reference(TPixelView{b.data(), 256, 256, 768});
            for (size_t i = 0; i < 65536; ++i) {
                if (std::memcmp(&a[3 * i], &b[3 * i], 3) != 0) {
                    ++count;
                    const auto colour = static_cast<uint32_t>((red << 16) | i);
                    uint32_t seen = first.load();
                    while (colour < seen && !first.compare_exchange_weak(seen, colour)) {
                    }
                }
            }
        }
    });
    TColourMismatch result;
    result.Count = count.load();
    if (result.Count > 0) {
        const uint32_t c = first.load();
        result.First = {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255)};
    }
    return result;
}

// Random rows of every width from 1 to 33 pixels (past two vector groups and
// their tails), each row padded to 4 bytes and then with 4 bytes more: every
// one of Paths must give Reference's bytes, the filler bytes included. Returns
// the first difference as text, empty when there is none.
inline std::string CompareEveryRowWidth(uint32_t Seed, const TViewPass& Reference,
                                        std::initializer_list<std::pair<const char*, TViewPass>> Paths) {
    std::mt19937 random(Seed);
    for (int32_t width = 1; width <= 33; ++width) {
        for (int32_t extra : {0, 4}) {
            const int32_t rowBytes = ((3 * width + 3) & ~3) + extra;
            std::vector<uint8_t> expected(static_cast<size_t>(rowBytes) * 3);
            for (auto& byte : expected) byte = static_cast<uint8_t>(random());
            const std::vector<uint8_t> original = expected;
            Reference({expected.data(), width, 3, rowBytes});
            for (const auto& [name, pass] : Paths) {
                std::vector<uint8_t> bytes = original;
                pass({bytes.data(), width, 3, rowBytes});
                if (bytes != expected)
                    return std::string(name) + " path, width " + std::to_string(width) + ", row " + std::to_string(rowBytes);
            }
        }
    }
    return {};
}
