// TQuenlix tone and orientation effects: gray, invert, the two flips. Each
// locks, runs one pass, writes back and repaints; a pass that throws leaves the
// picture as it was and the buffer released.
#include "FlipPass.h"
#include "GrayPass.h"
#include "InvertPass.h"
#include "../framework/graphics/Bitmap.h"
#include "Quenlix.h"
#include "ScopeExit.h"

void TQuenlix::ToGray() {
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        TGrayPass::Apply(Pixels());
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}

void TQuenlix::Invert() {
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        TInvertPass::Apply(Pixels());
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}

void TQuenlix::FlipVertical() {
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        TFlipPass::Vertical(Pixels());
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}

void TQuenlix::FlipHorizontal() {
    {
        LockBits();
        const TScopeExit release([this] { ReleaseBits(); });
        TFlipPass::Horizontal(Pixels());
        UnlockBits(Picture()->Bitmap()->Handle());
    }
    Repaint();
}
