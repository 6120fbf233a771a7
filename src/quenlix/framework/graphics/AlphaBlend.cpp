/*
 * Blends straight-alpha pixels in integer arithmetic, one pixel over another or a whole image over
 * white, after which the image no longer counts as having alpha.
 */
#include "quenlix/framework/graphics/AlphaBlend.h"

#include "quenlix/framework/graphics/BitmapImage.h"

namespace quenlix {

void BlendPixelOver(const uint8_t* Source, uint8_t* Dest) {
    const uint32_t sa = Source[3];
    if (sa == 255) {
        for (int i = 0; i < 4; ++i) Dest[i] = Source[i];
        return;
    }
    if (sa == 0) return;
    const uint32_t da = Dest[3];
    // Coverage of the result times 255: Source's plus what Source leaves of Dest's.
    const uint32_t destShare = da * (255 - sa);
    // Never 0 here, since a zero Source alpha has already returned, so the divisions below are
    // defined. Alpha 128 over an opaque 255 gives 32640 + 32385 = 65025, a result alpha of 255.
    const uint32_t outA255 = sa * 255 + destShare;
    for (int i = 0; i < 3; ++i)
        Dest[i] = static_cast<uint8_t>((Source[i] * sa * 255 + Dest[i] * destShare + outA255 / 2) / outA255);
    Dest[3] = static_cast<uint8_t>((outA255 + 127) / 255);
}

void CompositeOverWhite(TBitmapImage& Image) {
    if (!Image.HasAlpha()) return;
    for (int32_t y = 0; y < Image.Height(); ++y) {
        uint8_t* p = Image.ScanLine(y);
        for (int32_t x = 0; x < Image.Width(); ++x, p += 4) {
            const uint32_t a = p[3];
            for (int i = 0; i < 3; ++i) p[i] = BlendChannel(p[i], 255, a);
            p[3] = 0;
        }
    }
    Image.SetAlphaFormat(afIgnored);
}

}  // namespace quenlix
