// TQuenlix tone and orientation effects: gray, invert, the two flips and the
// quarter turns. Each reads the picture into the pixel buffer, runs one pass,
// writes back and repaints; a pass that throws leaves the picture as it was
// and the buffer released.
#include <utility>

#include "quenlix/pixelops/FlipPass.h"
#include "quenlix/pixelops/GrayPass.h"
#include "quenlix/pixelops/InvertPass.h"
#include "quenlix/pixelops/StripPass.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/framework/classes/ScopeExit.h"
#include "quenlix/pixelops/RotatePass.h"

namespace quenlix {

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
    // The buffer carries colours only; alpha, kept in place by the write-back, is
    // mirrored after them.
    TBitmap* bitmap = Picture()->Bitmap();
    if (bitmap->AlphaFormat() == afDefined) {
        TBitmapImage* image = bitmap->MutableImage();
        for (int32_t y = 0; y < image->Height(); ++y) {
            uint8_t* row = image->ScanLine(y);
            for (int32_t l = 0, r = image->Width() - 1; l < r; ++l, --r) std::swap(row[4 * l + 3], row[4 * r + 3]);
        }
    }
    Repaint();
}

void TQuenlix::RotateClockwise() { Rotate(TRotation::Clockwise); }

void TQuenlix::RotateCounterClockwise() { Rotate(TRotation::CounterClockwise); }

void TQuenlix::Rotate(TRotation Turn) {
    // Straight from image to turned image, without the buffer: the turn needs
    // a new image anyway. The result is what the buffer's round trip would
    // give: indexed pictures become 24-bit (as LockBits makes them), other
    // depths keep theirs.
    FreezeFrame();
    TBitmap* bitmap = Picture()->Bitmap();
    const TBitmapImage* image = bitmap->Image();
    ReleaseBits();
    if (image != nullptr) {
        std::unique_ptr<TBitmapImage> turned;
        if (TRotatePass::Supports(*image)) {
            turned = TRotatePass::Turned(*image, Turn);
        } else {
            TBitmap wide;
            wide.Assign(bitmap);
            wide.SetPixelFormat(pf24bit);
            turned = TRotatePass::Turned(*wide.Image(), Turn);
        }
        FBitsWidth = turned->Width();
        FBitsHeight = turned->Height();
        FRowBytes = TStripPass::RowBytesFor(FBitsWidth);
        FBitsSize = FRowBytes * FBitsHeight;
        // Runs the picture's change event, so PictureChanged lays the control out anew.
        bitmap->SetImage(std::move(turned));
    }
    Repaint();
}

}  // namespace quenlix
