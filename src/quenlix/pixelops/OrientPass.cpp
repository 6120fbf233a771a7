/*
 * Turns a picture upright in two steps, first the rotation and then a left-right mirror for the
 * orientations that need it. Half turns and mirrors work in place on the rows of the image,
 * quarter turns produce a new image, and the mirror then runs on whichever of the two holds the
 * result.
 */
#include "quenlix/pixelops/OrientPass.h"

#include <algorithm>
#include <cstring>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/RotatePass.h"

namespace quenlix {

namespace {

// Divided by the width to give the least rows per thread: 1024 pixels across gives 256 + 1 = 257
// rows.
constexpr int64_t MinPixelsPerThread = 262144;

void ReversePixels(uint8_t* Row, int32_t Count, int Bytes) {
    uint8_t* low = Row;
    uint8_t* high = Row + static_cast<int64_t>(Count - 1) * Bytes;
    // Holds one pixel, so Bytes may be at most 4.
    uint8_t scratch[4];
    for (; low < high; low += Bytes, high -= Bytes) {
        std::memcpy(scratch, low, static_cast<size_t>(Bytes));
        std::memcpy(low, high, static_cast<size_t>(Bytes));
        std::memcpy(high, scratch, static_cast<size_t>(Bytes));
    }
}

// Mirrors every row left for right.
void MirrorRows(TBitmapImage& Image) {
    const int bytes = Image.BitsPerPixel() / 8;
    const int32_t width = Image.Width();
    // The max keeps a width of 0 from dividing by zero.
    ParallelFor(Image.Height(), MinPixelsPerThread / std::max(width, 1) + 1, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y) ReversePixels(Image.ScanLine(static_cast<int32_t>(y)), width, bytes);
    });
}

// A half turn: row y becomes row H - 1 - y, each read right to left.
void HalfTurn(TBitmapImage& Image) {
    const int bytes = Image.BitsPerPixel() / 8;
    const int32_t width = Image.Width();
    const int32_t height = Image.Height();
    const size_t used = static_cast<size_t>(width) * static_cast<size_t>(bytes);
    // Rounded up so that the middle row of an odd height is visited too: height 5 gives i = 0, 1,
    // 2.
    ParallelFor((height + 1) / 2, MinPixelsPerThread / std::max(width, 1) + 1, [&](int64_t first, int64_t end) {
        for (int64_t i = first; i < end; ++i) {
            uint8_t* top = Image.ScanLine(static_cast<int32_t>(i));
            uint8_t* bottom = Image.ScanLine(static_cast<int32_t>(height - 1 - i));
            // In the middle row top and bottom are the same, so it is reversed just once, below; a
            // second reversal would undo the first.
            if (top != bottom) {
                for (size_t b = 0; b < used; ++b) std::swap(top[b], bottom[b]);
                ReversePixels(bottom, width, bytes);
            }
            ReversePixels(top, width, bytes);
        }
    });
}

}  // namespace

std::unique_ptr<TBitmapImage> TOrientPass::Upright(TBitmapImage& Image, int Orientation) {
    std::unique_ptr<TBitmapImage> turned;
    switch (Orientation) {
        case 3:
        // For 4 the mirror below undoes the reversal within each row, leaving only the rows
        // exchanged top for bottom.
        case 4: HalfTurn(Image); break;
        case 5:
        case 6: turned = TRotatePass::Turned(Image, TRotation::Clockwise); break;
        case 7:
        case 8: turned = TRotatePass::Turned(Image, TRotation::CounterClockwise); break;
        default: break;
    }
    // 2, 4, 5 and 7 are the mirrored ones.
    if (Orientation == 2 || Orientation == 4 || Orientation == 5 || Orientation == 7) MirrorRows(turned ? *turned : Image);
    // Null here tells the caller that the result is in Image itself.
    return turned;
}

}  // namespace quenlix
