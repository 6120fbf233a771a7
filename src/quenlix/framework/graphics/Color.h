#pragma once
// Colours: TColor is 0x00BBGGRR, or a system colour (high byte 0x80, low byte the
// index of the system colour table), resolved by ColorToRGB through the active
// system colour table (the backend's, or a fixed classic table when headless).
#include <array>
#include <cstdint>
#include <string>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr int SystemColorCount = 25;

using TSystemColorTable = std::array<uint32_t, SystemColorCount>;  // each 0x00BBGGRR

/// The classic table: clBtnFace is (192, 192, 192), clWindowText black, clWindow white.
QUENLIX_EXPORT const TSystemColorTable& ClassicSystemColors();
/// Replaces the active table (the backend does so from the desktop's palette).
QUENLIX_EXPORT void SetSystemColors(const TSystemColorTable& Table);
QUENLIX_EXPORT void ResetSystemColors();

/// Resolves system colours; plain colours pass through with the high byte cleared.
QUENLIX_EXPORT uint32_t ColorToRGB(TColor Color);

constexpr uint8_t GetRValue(uint32_t rgb) { return static_cast<uint8_t>(rgb); }
constexpr uint8_t GetGValue(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
constexpr uint8_t GetBValue(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<TColor>(r | (g << 8) | (static_cast<uint32_t>(b) << 16));
}

// Colours in the order bitmap images store them (TBitmapImage::GetRGB): 0x00RRGGBB.
constexpr uint32_t ColorRefToPixel(uint32_t rgb) {
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}
inline uint32_t ColorToPixel(TColor Color) { return ColorRefToPixel(ColorToRGB(Color)); }
constexpr TColor PixelToColor(uint32_t Pixel) { return static_cast<TColor>(ColorRefToPixel(Pixel & 0xFFFFFFu)); }

/// Colour names of the form resources (clBlack ... clInfoBk, clNone, clDefault).
QUENLIX_EXPORT bool IdentToColor(const std::string& Name, int32_t& Color);

}  // namespace quenlix
