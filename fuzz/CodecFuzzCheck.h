#pragma once
// The check every picture-format fuzzer makes: arbitrary bytes through a
// bitmap class's LoadFromStream either fail with a framework exception, leaving
// the bitmap as it was, or decode without reading past the stream's end. What
// decodes must then save and load again: at the same size from a lossy writer,
// with the same pixels and alpha mark from a lossless one.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzLimits.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/metadata/PhotoSettings.h"

using namespace quenlix;

enum class TFuzzRoundTrip { None, SameSize, Lossless };

inline bool IsOpaque(const TBitmapImage& Image) {
    for (int32_t y = 0; y < Image.Height(); ++y) {
        const uint8_t* p = Image.ScanLine(y) + 3;
        for (int32_t x = 0; x < Image.Width(); ++x, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

// MaxSavedSide: the largest side the format's writer takes. A picture read
// larger (an animated WebP's canvas may be, its still pictures may not) is not
// saved again.
template <class TBitmapClass>
int FuzzBitmapClass(const uint8_t* Data, size_t Size, TFuzzRoundTrip RoundTrip, int32_t MaxSavedSide = INT32_MAX) {
    TMemoryStream input;
    if (Size != 0) input.WriteBuffer(Data, static_cast<int64_t>(Size));
    input.SetPosition(0);
    TBitmapClass bitmap;
    bitmap.SetSize(3, 2);
    try {
        bitmap.LoadFromStream(input);
    } catch (const Exception&) {
        if (bitmap.Width() != 3 || bitmap.Height() != 2) std::abort();
        return 0;
    }
    if (input.Position() > static_cast<int64_t>(Size)) std::abort();
    if (RoundTrip == TFuzzRoundTrip::None || bitmap.Empty()) return 0;
    if (bitmap.Width() > MaxSavedSide || bitmap.Height() > MaxSavedSide) return 0;
    TMemoryStream saved;
    TBitmapClass again;
    try {
        bitmap.SaveToStream(saved);
        saved.SetPosition(0);
        again.LoadFromStream(saved);
    } catch (const Exception&) {
        std::abort();  // a decoded image always saves and reloads
    }
    if (again.Width() != bitmap.Width() || again.Height() != bitmap.Height()) std::abort();
    if (RoundTrip == TFuzzRoundTrip::SameSize) return 0;
    const TBitmapImage* a = bitmap.Image();
    const TBitmapImage* b = again.Image();
    if (a->Width() != b->Width() || a->Height() != b->Height()) std::abort();
    // A writer may leave out an alpha channel that is opaque everywhere (libwebp
    // does): then the colours must match and every alpha byte be 255.
    const bool droppedOpaqueAlpha = a->HasAlpha() && !b->HasAlpha() && IsOpaque(*a);
    if (a->HasAlpha() != b->HasAlpha() && !droppedOpaqueAlpha) std::abort();
    // The colours of any depth (a reader may give 24 or 32 bits a pixel), and
    // the alpha where both have it.
    const bool compareAlpha = a->HasAlpha() && b->HasAlpha();
    for (int32_t y = 0; y < a->Height(); ++y)
        for (int32_t x = 0; x < a->Width(); ++x) {
            if (a->GetRGB(x, y) != b->GetRGB(x, y)) std::abort();
            if (compareAlpha && a->ScanLine(y)[4 * x + 3] != b->ScanLine(y)[4 * x + 3]) std::abort();
        }
    return 0;
}

// For LLVMFuzzerInitialize: the lowered limits, and the orientation and profile settings on, so that
// the formats' metadata readers and the conversions run on every input. A
// decoded picture saves without metadata, so the round trip still holds. The
// warning lines of unusable profiles would flood the fuzzer's output.
inline int ApplyPhotoMetadataWhileFuzzing() {
    LowerPictureLimitsForFuzzing();
    std::freopen("/dev/null", "w", stdout);
    TPhotoSettings::SetApplyOrientation(true);
    TPhotoSettings::SetApplyColorProfile(true);
    return 0;
}
