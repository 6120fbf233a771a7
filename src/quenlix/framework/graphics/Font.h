#pragma once
#include <string>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

/// A font: face name, height, colour and style.
class QUENLIX_EXPORT TFont : public TPersistent {
public:
    /// The face name.
    const std::string& Name() const { return FName; }
    /// Sets the face name.
    void SetName(const std::string& Value) { FName = Value; }
    /// Negative: character height in pixels; positive: cell height.
    int Height() const { return FHeight; }
    /// Sets the height (see Height).
    void SetHeight(int Value) { FHeight = Value; }
    /// The size in points (at 96 pixels per inch).
    int Size() const;  // points at 96 pixels per inch
    /// Sets the size in points.
    void SetSize(int Points);
    /// The text colour.
    TColor Color() const { return FColor; }
    /// Sets the text colour.
    void SetColor(TColor Value) { FColor = Value; }
    /// The style (TFontStyle values ORed).
    unsigned Style() const { return FStyle; }
    /// Sets the style.
    void SetStyle(unsigned Value) { FStyle = Value; }
    void Assign(const TPersistent* Source) override;

private:
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    unsigned FStyle = 0;
};

}  // namespace quenlix
