// TQuenlix tone and orientation effects: gray, invert, the two flips. Each
// reads the picture into the pixel buffer, runs one pass, writes back and
// repaints; a pass that throws leaves the picture as it was and the buffer
// released.
#include "quenlix/pixelops/FlipPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/InvertPass.h"
#include "framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/ScopeExit.h"

void TQuenlix::ToGray() {
    RunRowPass(TPixelAccess::Write, [](const TPixelView& View) { TGrayPass::Apply(View); });
    Repaint();
}

void TQuenlix::Invert() {
    RunRowPass(TPixelAccess::Write, [](const TPixelView& View) { TInvertPass::Apply(View); });
    Repaint();
}

void TQuenlix::FlipVertical() {
    // Not row by row: rows top and bottom are exchanged in pairs.
    if (TBitmapImage* image = StripImage(TPixelAccess::Write)) {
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
    RunRowPass(TPixelAccess::Write, [](const TPixelView& View) { TFlipPass::Horizontal(View); });
    Repaint();
}
