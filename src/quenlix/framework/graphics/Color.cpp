/*
 * Resolves colour values to 0x00BBGGRR and looks up the colour names used in form resources. One
 * process-wide table, at first a copy of the classic scheme, backs the system colours. ColorToRGB
 * reads it on each call, so a stored system TColor follows a later table change, while an already
 * resolved value does not. Rows of the classic table are found by position and must stay in step
 * with the SystemColor numbers in the header. Name lookup does not use the table and hands back
 * system colours unresolved.
 */
#include "quenlix/framework/graphics/Color.h"

#include <map>
#include <string>

#include "quenlix/framework/classes/Properties.h"

namespace quenlix {

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// The classic desktop scheme, in system-colour index order.
constexpr TSystemColorTable kClassic = {
    Rgb(192, 192, 192),  // clScrollBar
    Rgb(0, 128, 128),    // clBackground
    Rgb(0, 0, 128),      // clActiveCaption
    Rgb(128, 128, 128),  // clInactiveCaption
    Rgb(192, 192, 192),  // clMenu
    Rgb(255, 255, 255),  // clWindow
    Rgb(0, 0, 0),        // clWindowFrame
    Rgb(0, 0, 0),        // clMenuText
    Rgb(0, 0, 0),        // clWindowText
    Rgb(255, 255, 255),  // clCaptionText
    Rgb(192, 192, 192),  // clActiveBorder
    Rgb(192, 192, 192),  // clInactiveBorder
    Rgb(128, 128, 128),  // clAppWorkSpace
    Rgb(0, 0, 128),      // clHighlight
    Rgb(255, 255, 255),  // clHighlightText
    Rgb(192, 192, 192),  // clBtnFace
    Rgb(128, 128, 128),  // clBtnShadow
    Rgb(128, 128, 128),  // clGrayText
    Rgb(0, 0, 0),        // clBtnText
    Rgb(192, 192, 192),  // clInactiveCaptionText
    Rgb(255, 255, 255),  // clBtnHighlight
    Rgb(0, 0, 0),        // cl3DDkShadow
    Rgb(223, 223, 223),  // cl3DLight
    Rgb(0, 0, 0),        // clInfoText
    Rgb(255, 255, 225),  // clInfoBk
};

// A function-local static is built on first use, so colours can be resolved even while static
// objects of other files are still being constructed.
TSystemColorTable& ActiveTable() {
    static TSystemColorTable table = kClassic;
    return table;
}

}  // namespace

const TSystemColorTable& ClassicSystemColors() { return kClassic; }

void SetSystemColors(const TSystemColorTable& Table) { ActiveTable() = Table; }

void ResetSystemColors() { ActiveTable() = kClassic; }

// The top bit selects the system branch, where only the low byte is used: clBtnFace, 0x8000000F,
// gives index 15 and so 0xC0C0C0 in the classic table. An index of 25 or more yields black instead
// of reading past the table. In the plain branch clNone (0x1FFFFFFF) comes out white and clDefault
// (0x20000000) black, so a caller that gives those two a special meaning must test for them first.
uint32_t ColorToRGB(TColor Color) {
    const auto bits = static_cast<uint32_t>(Color);
    if (bits & 0x80000000u) {
        const uint32_t index = bits & 0xFFu;
        return index < static_cast<uint32_t>(SystemColorCount) ? ActiveTable()[index] & 0xFFFFFFu : 0u;
    }
    return bits & 0xFFFFFFu;
}

// An unknown name returns false and leaves Color as it was. TIdentLess decides which spellings
// count as the same name.
bool IdentToColor(const std::string& Name, int32_t& Color) {
    static const std::map<std::string, TColor, TIdentLess> kColors = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clNone", clNone},
        {"clDefault", clDefault},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
    };
    auto it = kColors.find(Name);
    if (it == kColors.end()) return false;
    Color = it->second;
    return true;
}

}  // namespace quenlix
