// TQuenlix tone and orientation effects: gray, invert, the two flips and the
// quarter turns, each the operation of BitmapOperations.h on the picture's
// bitmap, then a repaint. A pass that throws leaves the picture as it was and
// the buffer released.
#include "quenlix/control/BitmapOperations.h"
#include "quenlix/control/Quenlix.h"

namespace quenlix {

void TQuenlix::ToGray() {
    quenlix::ToGray(PassBitmap(TPixelAccess::Write));
    Repaint();
}

void TQuenlix::Invert() {
    quenlix::Invert(PassBitmap(TPixelAccess::Write));
    Repaint();
}

void TQuenlix::FlipVertical() {
    quenlix::FlipVertical(PassBitmap(TPixelAccess::Write));
    Repaint();
}

void TQuenlix::FlipHorizontal() {
    quenlix::FlipHorizontal(PassBitmap(TPixelAccess::Write));
    Repaint();
}

// The turn replaces the bitmap's image, whose change event runs PictureChanged:
// the layout follows the exchanged width and height.
void TQuenlix::RotateClockwise() {
    TBitmap& bitmap = PassBitmap(TPixelAccess::Write);
    quenlix::RotateClockwise(bitmap);
    DescribeBuffer(bitmap);
    Repaint();
}

void TQuenlix::RotateCounterClockwise() {
    TBitmap& bitmap = PassBitmap(TPixelAccess::Write);
    quenlix::RotateCounterClockwise(bitmap);
    DescribeBuffer(bitmap);
    Repaint();
}

}  // namespace quenlix
