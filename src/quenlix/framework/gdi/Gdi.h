#pragma once
// The device-independent-bitmap API over the framework's bitmaps.
//
// GetDIBits and SetDIBits convert between a bitmap's own format and the format
// the header asks for (1, 4, 8, 16, 24 or 32 bits, BI_RGB, rows bottom-up for a
// positive biHeight and top-down for a negative one), both ways. They return the
// number of rows copied, 0 on failure (a null handle, a header they do not
// understand, rows outside the bitmap).
#include "quenlix/framework/gdi/GdiTypes.h"

namespace quenlix {

int GetObject(HBITMAP Bitmap, int Size, void* Out);  // fills a BITMAP; returns bytes written, 0 on failure

int GetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT ScanLines, void* Bits, BITMAPINFO* Info, UINT Usage);
int SetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT ScanLines, const void* Bits, const BITMAPINFO* Info,
              UINT Usage);

HWND GetFocus();                // the native window with the keyboard focus, or nullptr
HDC GetDC(HWND Window);         // nullptr: the screen's
int ReleaseDC(HWND Window, HDC DC);
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool ForceBackground);  // returns the one replaced
UINT RealizePalette(HDC DC);

// The hook through which a backend reports the focused native window.
void SetFocusProvider(HWND (*Provider)());

}  // namespace quenlix
