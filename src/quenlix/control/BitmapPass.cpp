#include "quenlix/control/BitmapPass.h"

#include <memory>

#include "quenlix/control/Dib.h"
#include "quenlix/control/PixelBufferCache.h"
#include "quenlix/framework/classes/PixelMemory.h"
#include "quenlix/framework/gdi/DibStride.h"
#include "quenlix/framework/gdi/Gdi.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/pixelops/StripPass.h"

namespace quenlix {

namespace {

bool IsIndexed(const TBitmapImage* Image) { return Image != nullptr && Image->BitsPerPixel() <= 8; }

// The whole picture in the buffer's form, its memory handed back to the
// buffer cache at the end.
class TWholeBuffer {
public:
    explicit TWholeBuffer(const TBitmap& Bitmap)
        : FSizes(TBitmapPass::BufferSizes(Bitmap)), FHasPixels(Bitmap.Image() != nullptr) {
        // Uninitialised on purpose: the bitmap is read into it right away.
        FInfo = NewPixels(FSizes.InfoSize);
        FBits = TPixelBufferCache::Take(static_cast<size_t>(FSizes.BitsSize), FCapacity);
        TBitmapPass::ReadBuffer(Bitmap, FInfo.get(), FBits.get());
    }
    ~TWholeBuffer() { TPixelBufferCache::Give(std::move(FBits), FCapacity); }
    TWholeBuffer(const TWholeBuffer&) = delete;
    TWholeBuffer& operator=(const TWholeBuffer&) = delete;

    // A bitmap without pixels gives a view of none, as the control's unlocked buffer.
    TPixelView View() const { return {FHasPixels ? FBits.get() : nullptr, FSizes.Width, FSizes.Height, FSizes.RowBytes}; }
    const BITMAPINFOHEADER* Info() const { return reinterpret_cast<const BITMAPINFOHEADER*>(FInfo.get()); }

private:
    TPixelBufferSizes FSizes;
    bool FHasPixels;
    TPixelBlock FInfo;
    TPixelBlock FBits;
    size_t FCapacity = 0;
};

}  // namespace

TPixelBufferSizes TBitmapPass::BufferSizes(const TBitmap& Bitmap) {
    TPixelBufferSizes sizes;
    sizes.Width = Bitmap.Width();
    sizes.Height = Bitmap.Height();
    sizes.RowBytes = static_cast<int32_t>(DibStride(sizes.Width, 24));
    const HBITMAP image = const_cast<TBitmapImage*>(Bitmap.Image());
    if (IsIndexed(image)) {
        // Read as 24 bits, so every user of the buffer sees three bytes a pixel.
        sizes.InfoSize = sizeof(BITMAPINFOHEADER);
        sizes.BitsSize = BytesPerRow(24 * sizes.Width) * sizes.Height;
    } else {
        QueryDIBSizes(image, sizes.InfoSize, sizes.BitsSize);
        if (image == nullptr) sizes.BitsSize = 0;
    }
    return sizes;
}

void TBitmapPass::ReadBuffer(const TBitmap& Bitmap, void* Info, uint8_t* Bits) {
    // Read through the image as it is, shared or not: reading leaves the
    // bitmap alone, so it needs no copy of its own.
    const HBITMAP image = const_cast<TBitmapImage*>(Bitmap.Image());
    if (IsIndexed(image)) Read24BitDIB(image, Info, Bits);
    // Only an indexed bitmap has a palette, and it is read through its table above.
    else if (image != nullptr) ReadDIB(image, nullptr, Info, Bits);
    else FillDIBHeader(nullptr, *static_cast<BITMAPINFOHEADER*>(Info));
}

void TBitmapPass::WriteBuffer(TBitmap& Bitmap, HBITMAP Target, const BITMAPINFOHEADER* Info, const uint8_t* Bits,
                              int32_t Width, int32_t Height) {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(Info);
    if (IsIndexed(Target) && Target == Bitmap.Image() && Info->biBitCount == 24 && Target->Width() == Width &&
        Target->Height() == Height) {
        // The bitmap's own indexed image: its table holds few of the new colours,
        // so the bitmap takes the buffer whole, as 24 bits, without a change event.
        auto image = std::make_shared<TBitmapImage>(Width, Height, pf24bit);
        SetDIBits(nullptr, image.get(), 0, static_cast<UINT>(Height), Bits, info, DIB_RGB_COLORS);
        Bitmap.AdoptPixels(std::move(image));
        return;
    }
    SetDIBits(nullptr, Target, 0, static_cast<UINT>(Height), Bits, info, DIB_RGB_COLORS);
}

void TBitmapPass::Write(TBitmap& Bitmap, const TRowPass& Pass) {
    if (TStripPass::Supports(Bitmap.Image())) {
        TStripPass::Apply(*Bitmap.MutableImage(), Pass);
        return;
    }
    const TWholeBuffer buffer(Bitmap);
    const TPixelView view = buffer.View();
    Pass(view);
    if (view.Bits != nullptr) WriteBuffer(Bitmap, Bitmap.Handle(), buffer.Info(), view.Bits, view.Width, view.Height);
}

void TBitmapPass::Read(const TBitmap& Bitmap, const TRowPass& Pass) {
    if (TStripPass::Supports(Bitmap.Image())) {
        TStripPass::Read(*Bitmap.Image(), Pass);
        return;
    }
    const TWholeBuffer buffer(Bitmap);
    Pass(buffer.View());
}

}  // namespace quenlix
