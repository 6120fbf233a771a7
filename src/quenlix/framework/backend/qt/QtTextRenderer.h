#pragma once
// TQtTextRenderer: draws and measures the framework's text with Qt's fonts. The
// font "MS Sans Serif" (the framework's default) becomes the desktop's general
// sans font; a negative TFont height is the character height in pixels, so
// -11 is 8 points at 96 pixels per inch whatever the screen.
//
// Text is rendered into a small transparent image and blended into the target
// pixel by pixel, so every target format (a 32-bit surface, a 24-bit or indexed
// bitmap) is drawn on the same way.
#include <QFont>

#include "quenlix/framework/graphics/Canvas.h"

namespace quenlix {

class TQtTextRenderer : public ITextRenderer {
public:
    int32_t TextWidth(const TFont& Font, const std::string& Text) override;
    int32_t TextHeight(const TFont& Font, const std::string& Text) override;
    void TextOut(TBitmapImage& Target, const TRect& Clip, int32_t X, int32_t Y, const TFont& Font,
                 const std::string& Text) override;

    static QFont ToQFont(const TFont& Font);
};

}  // namespace quenlix
