#pragma once
#include <quenlix/QuenlixExport.h>

namespace quenlix {

// pfDevice is the device format: 32 bits per pixel, bytes B, G, R, X.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

QUENLIX_EXPORT int BitsPerPixelOf(TPixelFormat Format);  // pfDevice gives 32

// The bits of a 16-bit pixel word: red, green, blue with 5-5-5 (pf15bit, the top
// bit unused) or 5-6-5 (pf16bit).
enum class TRgb16Layout { Rgb555, Rgb565 };

// Rgb565 for pf16bit, Rgb555 for any other format.
inline TRgb16Layout Rgb16LayoutOf(TPixelFormat Format) {
    return Format == pf16bit ? TRgb16Layout::Rgb565 : TRgb16Layout::Rgb555;
}

// What the fourth byte of a 32-bit pixel means: nothing (the device format's X),
// or straight (not premultiplied) alpha, 0 transparent to 255 opaque.
enum TAlphaFormat { afIgnored, afDefined };

}  // namespace quenlix
