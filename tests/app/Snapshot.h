#pragma once
// Snapshots of what the demo's controls hold, for comparing pictures in tests.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"

using namespace quenlix;

// What a control's picture holds: its kind, size and pixels (0x00RRGGBB).
struct Snapshot {
    std::string Kind;  // "none", "bitmap" or "other"
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline void PrintTo(const Snapshot& S, std::ostream* Out) {
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t p : S.Pixels) hash = (hash ^ p) * 1099511628211ull;
    *Out << S.Kind << " " << S.Width << " x " << S.Height << " (pixels hash " << std::hex << hash << std::dec << ")";
}

inline Snapshot SnapBitmap(const TBitmap* Bitmap) {
    Snapshot s{"bitmap", Bitmap->Width(), Bitmap->Height(), {}};
    if (const TBitmapImage* image = Bitmap->Image())
        for (int32_t y = 0; y < image->Height(); ++y)
            for (int32_t x = 0; x < image->Width(); ++x) s.Pixels.push_back(image->GetRGB(x, y));
    return s;
}

inline Snapshot Snap(const TQuenlix* Control) {
    const TGraphic* graphic = Control->Picture()->Graphic();
    if (graphic == nullptr) return {"none", 0, 0, {}};
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) return SnapBitmap(bitmap);
    return {"other", graphic->Width(), graphic->Height(), {}};
}

// Source adjusted in one step, on a fresh copy: what `img` must show.
inline Snapshot Adjusted(TQuenlix* Source, int32_t SaturationValue, int32_t ContrastValue, int32_t BrightnessValue) {
    TQuenlix reference(nullptr);
    reference.Picture()->Bitmap()->Assign(Source->Picture()->Bitmap());
    reference.AdjustImage(SaturationValue, ContrastValue, BrightnessValue);
    return Snap(&reference);
}
