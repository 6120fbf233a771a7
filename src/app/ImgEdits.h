#pragma once
// What `img` shows beyond the fitted picture in `original`: the slider
// positions last applied to it (none right after a picture arrives), then the
// effects made since, in order. Replayed on the full-size picture, it gives
// the picture the user sees at the size it arrived in: every colour pass works
// per pixel and the fitting only picks pixels, so the order of fitting and
// editing does not matter.
#include <cstdint>
#include <optional>
#include <vector>

namespace quenlix {
class TQuenlix;
}  // namespace quenlix

using namespace quenlix;

enum TImgEffect { efFlipHorizontal, efFlipVertical, efRotateLeft, efRotateRight, efToGray, efInvert };

class TImgEdits {
public:
    struct TSliders {
        int32_t Saturation = 0;
        int32_t Contrast = 0;
        int32_t Lightness = 0;
        friend bool operator==(const TSliders&, const TSliders&) = default;
    };

    // A picture arrived: `img` is `original` again.
    void Reset();
    // `img` was rebuilt from `original` with these positions: earlier effects are gone.
    void SlidersApplied(int32_t Saturation, int32_t Contrast, int32_t Lightness);
    void EffectApplied(TImgEffect Effect) { FEffects.push_back(Effect); }

    const std::optional<TSliders>& Sliders() const { return FSliders; }
    const std::vector<TImgEffect>& Effects() const { return FEffects; }

    // Runs the same operations on Control's picture.
    void ApplyTo(TQuenlix& Control) const;

private:
    std::optional<TSliders> FSliders;
    std::vector<TImgEffect> FEffects;
};
