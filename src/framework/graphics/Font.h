/*
 * Holds a font's name, height, colour and style as plain values, which the inline setters store as
 * given.
 */
#pragma once
#include <string>

#include "QuenlixExport.h"
#include "framework/graphics/Color.h"
#include "framework/classes/Object.h"

namespace quenlix {

// One bit per style, so they combine with |: bold and underlined is 1 | 4 = 5.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class QUENLIX_EXPORT TFont : public TPersistent {
public:
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    // Negative: character height in pixels; positive: cell height.
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    int Size() const;  // points at 96 pixels per inch
    void SetSize(int Points);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    unsigned Style() const { return FStyle; }
    void SetStyle(unsigned Value) { FStyle = Value; }
    void Assign(const TPersistent* Source) override;

private:
    std::string FName = "MS Sans Serif";
    // Character height, being negative: 11 pixels are 11 * 72 / 96 = 8.25, about 8 points.
    int FHeight = -11;
    TColor FColor = clWindowText;
    unsigned FStyle = 0;
};

}  // namespace quenlix
