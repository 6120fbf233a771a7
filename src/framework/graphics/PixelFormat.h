#pragma once

// pfDevice is the device format: 32 bits per pixel, bytes B, G, R, X.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

int BitsPerPixelOf(TPixelFormat Format);  // pfDevice gives 32
