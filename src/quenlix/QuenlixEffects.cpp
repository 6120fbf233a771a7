// TQuenlix tone and orientation effects: gray, invert, the two flips. Each
// reads the picture into the pixel buffer, runs one pass, writes back and
// repaints; a pass that throws leaves the picture as it was and the buffer
// released.
#include "FlipPass.h"
#include "GrayPass.h"
#include "InvertPass.h"
#include "../framework/graphics/Bitmap.h"
#include "Quenlix.h"
#include "../framework/classes/ScopeExit.h"

void TQuenlix::ToGray() {
    RunRowPass(true, [](const TPixelView& View) { TGrayPass::Apply(View); });
    Repaint();
}

void TQuenlix::Invert() {
    RunRowPass(true, [](const TPixelView& View) { TInvertPass::Apply(View); });
    Repaint();
}

void TQuenlix::FlipVertical() {
    // Not row by row: rows top and bottom are exchanged in pairs.
    if (TBitmapImage* image = StripImage(true)) {
        TStripPass::FlipVertical(*image);
    } else {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        TFlipPass::Vertical(Pixels());
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}

void TQuenlix::FlipHorizontal() {
    RunRowPass(true, [](const TPixelView& View) { TFlipPass::Horizontal(View); });
    Repaint();
}
