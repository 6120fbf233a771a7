#pragma once

// pfDevice is the device format: 32 bits per pixel, bytes B, G, R, X.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

int BitsPerPixelOf(TPixelFormat Format);  // pfDevice gives 32

// What the fourth byte of a 32-bit pixel means: nothing (the device format's X),
// or straight (not premultiplied) alpha, 0 transparent to 255 opaque.
enum TAlphaFormat { afIgnored, afDefined };
