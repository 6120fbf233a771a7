/*
 * Stores the font height in pixels and derives the point size from it at 96 pixels per inch, with
 * the sign flipped: size 10 is stored as -13, which reads back as 10.
 */
#include "quenlix/framework/graphics/Font.h"

#include <cstdint>
#include <cstdlib>

namespace quenlix {

namespace {

constexpr int PixelsPerInch = 96;

// a * b / c rounded half away from zero, as the platform's MulDiv does.
int MulDiv(int a, int b, int c) {
    // The 64-bit product cannot overflow; c must not be zero.
    const int64_t num = static_cast<int64_t>(a) * b;
    const int64_t q = (std::llabs(num) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<int64_t>(c)));
    return static_cast<int>(((num < 0) != (c < 0)) ? -q : q);
}

}  // namespace

int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int Points) { FHeight = -MulDiv(Points, PixelsPerInch, 72); }

void TFont::Assign(const TPersistent* Source) {
    if (const auto* font = dynamic_cast<const TFont*>(Source)) {
        FName = font->FName;
        FHeight = font->FHeight;
        FColor = font->FColor;
        FStyle = font->FStyle;
        return;
    }
    TPersistent::Assign(Source);
}

}  // namespace quenlix
