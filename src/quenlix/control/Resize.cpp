/*
 * Gives a bitmap a new size by resampling it or cutting a rectangle out, and works out the size
 * that fits a box. Both bitmap functions check their input, build a complete new image beside the
 * old one and hand it over with SetImage last, so a failure before then leaves the bitmap
 * untouched. The source reference points into the image being replaced and must not be read after
 * that call.
 */
#include "quenlix/control/Resize.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/control/SmoothStretch.h"
#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

namespace {

std::string SizeText(int32_t Width, int32_t Height) { return std::to_string(Width) + " x " + std::to_string(Height); }

const TBitmapImage& PixelsOf(const TBitmap& Bitmap, const char* Operation) {
    const TBitmapImage* image = Bitmap.Image();
    if (image == nullptr || image->Width() <= 0 || image->Height() <= 0)
        throw EInvalidGraphicOperation(std::string("Cannot ") + Operation + " an empty bitmap");
    return *image;
}

// The proportional side Side x Num / Den, rounded half up, at least 1.
int32_t Proportional(int64_t Side, int64_t Num, int64_t Den) {
    // Doubling both terms rounds without fractions: 5 x 1 / 2 gives (10 + 2) / 4 = 3. Den must be
    // positive.
    const int64_t rounded = (2 * Side * Num + Den) / (2 * Den);
    // A very flat picture would otherwise vanish: height 2 scaled by 100 / 1000 rounds to 0 and
    // becomes 1.
    return static_cast<int32_t>(rounded < 1 ? 1 : rounded);
}

}  // namespace

void Resize(TBitmap& Bitmap, int32_t Width, int32_t Height) {
    if (Width < 1 || Height < 1) throw ERangeError("Cannot resize a bitmap to " + SizeText(Width, Height));
    const TBitmapImage& source = PixelsOf(Bitmap, "resize");
    TBitmapImage::CheckSize(Width, Height);
    // The smoothed drawing of the whole picture at the new size.
    std::shared_ptr<TBitmapImage> resized = SmoothStretch(source, Width, Height, {0, 0, Width, Height});
    Bitmap.SetImage(std::move(resized));
}

void Crop(TBitmap& Bitmap, const TRect& Rect) {
    const TBitmapImage& source = PixelsOf(Bitmap, "crop");
    // Right and Bottom are exclusive, so they may equal the picture's width and height. The row
    // copies below rely on this check to stay inside the source.
    if (Rect.Left < 0 || Rect.Top < 0 || Rect.Right > source.Width() || Rect.Bottom > source.Height() ||
        Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        throw ERangeError("The rectangle " + std::to_string(Rect.Left) + ", " + std::to_string(Rect.Top) + ", " +
                          std::to_string(Rect.Right) + ", " + std::to_string(Rect.Bottom) +
                          " is not inside the " + SizeText(source.Width(), source.Height()) + " picture");
    const int32_t width = Rect.Width(), height = Rect.Height();
    auto cut = std::make_shared<TBitmapImage>(width, height, source.Format());
    // At 8 bits the copied bytes are colour table indices, which keep their meaning only with the
    // same table.
    cut->ColorTable() = source.ColorTable();
    cut->SetAlphaFormat(source.AlphaFormat());
    const int bits = source.BitsPerPixel();
    if (bits % 8 == 0) {
        const size_t bytes = static_cast<size_t>(bits / 8);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(cut->ScanLine(y), source.ScanLine(Rect.Top + y) + Rect.Left * bytes, width * bytes);
    } else {
        // Pixels packed below a byte: through their colours, in the same colour table.
        std::vector<uint32_t> row(static_cast<size_t>(width));
        for (int32_t y = 0; y < height; ++y) {
            source.GetRow(Rect.Top + y, Rect.Left, width, row.data());
            cut->SetRow(y, 0, width, row.data());
        }
    }
    Bitmap.SetImage(std::move(cut));
}

TPoint FitInside(int32_t Width, int32_t Height, int32_t BoxWidth, int32_t BoxHeight) {
    if (Width < 1 || Height < 1 || BoxWidth < 1 || BoxHeight < 1)
        throw ERangeError("Cannot fit a " + SizeText(Width, Height) + " picture into " + SizeText(BoxWidth, BoxHeight));
    // From here on at least one side exceeds the box, so the scale is below 1.
    if (Width <= BoxWidth && Height <= BoxHeight) return {Width, Height};
    // The box's width is the tighter limit when BoxWidth / Width <= BoxHeight / Height.
    if (static_cast<int64_t>(BoxWidth) * Height <= static_cast<int64_t>(BoxHeight) * Width)
        return {BoxWidth, Proportional(Height, BoxWidth, Width)};
    // A 300 x 400 picture in a 200 x 200 box comes here, as 200 x 400 exceeds 200 x 300, and
    // becomes 150 x 200.
    return {Proportional(Width, BoxHeight, Height), BoxHeight};
}

}  // namespace quenlix
