/*
 * Measures text with Qt font metrics and draws it by way of a temporary premultiplied image.
 * Measuring and drawing both get their font from the same conversion, so widths agree with what is
 * drawn. Drawing sizes the image to the whole text, clips only the target box, then reads, blends
 * and writes back one target row at a time.
 */
#include "quenlix/framework/backend/qt/QtTextRenderer.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/backend/qt/QtConvert.h"

namespace quenlix {

// Keeps the system's general font family when the name is empty or the default one, and sets size
// and style in either case.
QFont TQtTextRenderer::ToQFont(const TFont& Font) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (Font.Name() != "MS Sans Serif" && !Font.Name().empty()) font.setFamily(ToQString(Font.Name()));
    // A height of -11 gives 11 pixels and 20 gives 20 * 4 / 5 = 16. Zero is raised to 1, since Qt
    // requires a pixel size above zero.
    const int height = Font.Height();
    // Positive heights count the cell, internal leading included: about a fifth more.
    font.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
    font.setBold((Font.Style() & fsBold) != 0);
    font.setItalic((Font.Style() & fsItalic) != 0);
    font.setUnderline((Font.Style() & fsUnderline) != 0);
    font.setStrikeOut((Font.Style() & fsStrikeOut) != 0);
    return font;
}

int32_t TQtTextRenderer::TextWidth(const TFont& Font, const std::string& Text) {
    return QFontMetrics(ToQFont(Font)).horizontalAdvance(ToQString(Text));
}

int32_t TQtTextRenderer::TextHeight(const TFont& Font, const std::string&) {
    return QFontMetrics(ToQFont(Font)).height();
}

void TQtTextRenderer::TextOut(TBitmapImage& Target, const TRect& Clip, int32_t X, int32_t Y, const TFont& Font,
                              const std::string& Text) {
    if (Text.empty()) return;
    const QFont font = ToQFont(Font);
    const QFontMetrics metrics(font);
    const QString text = ToQString(Text);
    // Room for glyphs that reach left of the pen or past the advance (italics).
    const QRect ink = metrics.boundingRect(text);
    // With ink starting at -2, left is -2: the pen goes to column 2 of the image, and column 0
    // lands at X - 2 in the target.
    const int left = std::min(0, ink.left());
    const int right = std::max(metrics.horizontalAdvance(text), ink.right() + 1);
    const int width = right - left;
    // Ink is measured from the baseline, which lies ascent rows down, so the ascent is added to
    // get rows from the image's top.
    const int height = std::max(metrics.height(), ink.bottom() + metrics.ascent() + 1);
    const TRect box = TRect{X + left, Y, X + left + width, Y + height}
                          .Intersect(Clip)
                          .Intersect({0, 0, Target.Width(), Target.Height()});
    if (box.IsEmpty()) return;

    // Covers the unclipped text, so the loop below can index it from Y and X + left however much
    // the clip removed.
    QImage glyphs(width, height, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setFont(font);
        const uint32_t rgb = ColorToRGB(Font.Color());
        painter.setPen(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
        painter.drawText(QPoint(-left, metrics.ascent()), text);
    }

    std::vector<uint32_t> row(static_cast<size_t>(box.Width()));
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y - Y));
        Target.GetRow(y, box.Left, box.Width(), row.data());
        bool changed = false;
        for (int32_t x = box.Left; x < box.Right; ++x) {
            const QRgb s = src[x - (X + left)];
            const int a = qAlpha(s);
            // Fully transparent pixels leave the target as it was, and a row made up of them is
            // not written back.
            if (a == 0) continue;
            uint32_t& d = row[static_cast<size_t>(x - box.Left)];
            // Premultiplied source over the target: d = s + d * (1 - a).
            const auto blend = [a](int sc, int dc) { return sc + (dc * (255 - a) + 127) / 255; };
            // Adding 127 rounds the division to nearest. With a = 128, sc = 128 and dc = 255 this
            // is 128 + (32385 + 127) / 255 = 128 + 127 = 255.
            const int r = blend(qRed(s), (d >> 16) & 0xFF);
            const int g = blend(qGreen(s), (d >> 8) & 0xFF);
            const int b = blend(qBlue(s), d & 0xFF);
            d = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
            changed = true;
        }
        if (changed) Target.SetRow(y, box.Left, box.Width(), row.data());
    }
}

}  // namespace quenlix
