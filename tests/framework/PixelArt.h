#pragma once
// Pictures of small images as rows of characters, so that a test states the
// expected pixels the way one would draw them on squared paper.
#include <map>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/Color.h"

using namespace quenlix;

// One character per colour (0x00RRGGBB); anything else shows as '?'.
inline const std::map<uint32_t, char>& ArtPalette() {
    static const std::map<uint32_t, char> palette = {
        {0xFFFFFF, '.'}, {0x000000, '#'}, {0xFF0000, 'R'}, {0x00FF00, 'G'},
        {0x0000FF, 'B'}, {0xC0C0C0, 's'}, {0xFFFF00, 'Y'},
    };
    return palette;
}

inline std::vector<std::string> Art(const TBitmapImage& image) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < image.Width(); ++x) {
            auto it = ArtPalette().find(image.GetRGB(x, y));
            row += it == ArtPalette().end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// Paints an image from a picture (every row the same length).
inline void PaintArt(TBitmapImage& image, const std::vector<std::string>& rows) {
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            for (const auto& [rgb, c] : ArtPalette())
                if (c == rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) image.SetRGB(x, y, rgb);
}
