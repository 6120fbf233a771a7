/*
 * Keeps a bitmap's pixels in a shared image that is copied when someone is about to write. Assign
 * and SetImage just share the pointer, while Handle and the canvas reach the pixels through
 * MutableImage, which calls Unshare first. Resizing and format conversion build a new image and
 * swap it in, so other holders of the old one see no change. FStamp gets a fresh number when
 * pixels may differ, and Changed adds the notification. FWidth and FHeight live apart from the
 * image, because a bitmap with one zero side has none.
 */
#include "quenlix/framework/graphics/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "quenlix/framework/graphics/AlphaBlend.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/framework/gdi/DeviceContext.h"

#if __has_include("BmpCodec.h")
#include "quenlix/framework/graphics/BmpCodec.h"

namespace quenlix {

#define QFW_HAVE_BMP_CODEC 1
#endif

// Asks the bitmap for its image at each Target call rather than keeping a pointer, because
// resizing or unsharing replaces the image.
class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* Owner) : FOwner(Owner) {}
    TBitmapImage* Target() override { return FOwner->MutableImage(); }

private:
    TBitmap* FOwner;
};

namespace {

// Copies the overlapping top-left part of one image into another of the same format.
void CopyOverlap(const TBitmapImage& from, TBitmapImage& to) {
    const int32_t w = std::min(from.Width(), to.Width());
    const int32_t h = std::min(from.Height(), to.Height());
    const int bpp = from.BitsPerPixel();
    const size_t wholeBytes = static_cast<size_t>(w) * bpp / 8;
    // At 4 bits and w = 5, wholeBytes is 2 and covers 4 pixels; the fifth goes through GetRow and
    // SetRow.
    const int32_t wholePixels = static_cast<int32_t>(wholeBytes * 8 / bpp);
    std::vector<uint32_t> tail;
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(to.ScanLine(y), from.ScanLine(y), wholeBytes);
        if (wholePixels < w) {  // the last pixels share a byte with the new area
            tail.resize(static_cast<size_t>(w - wholePixels));
            from.GetRow(y, wholePixels, w - wholePixels, tail.data());
            to.SetRow(y, wholePixels, w - wholePixels, tail.data());
        }
    }
}

}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

bool TBitmap::Empty() const { return !FImage; }
int32_t TBitmap::Width() const { return FWidth; }
int32_t TBitmap::Height() const { return FHeight; }
void TBitmap::SetWidth(int32_t Value) { SetSize(Value, FHeight); }
void TBitmap::SetHeight(int32_t Value) { SetSize(FWidth, Value); }

// White until a canvas exists; none is created just to ask for its brush.
uint32_t TBitmap::BackgroundPixel() const { return ColorToPixel(FCanvas ? FCanvas->Brush()->Color() : clWhite); }

// With one side 0 the sizes are kept without an image, so SetWidth(10) and then SetHeight(5) on an
// empty bitmap allocate at the second call. CheckSize runs before anything is changed.
void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
    if (AWidth == FWidth && AHeight == FHeight) return;
    TBitmapImage::CheckSize(AWidth, AHeight);
    std::shared_ptr<TBitmapImage> image;
    if (AWidth > 0 && AHeight > 0) {
        image = std::make_shared<TBitmapImage>(AWidth, AHeight, FPixelFormat);
        const uint32_t background = BackgroundPixel();
        if (FImage) {
            image->ColorTable() = FImage->ColorTable();
            image->SetAlphaFormat(FImage->AlphaFormat());
            CopyOverlap(*FImage, *image);
            const int32_t keptW = std::min(FImage->Width(), AWidth);
            const int32_t keptH = std::min(FImage->Height(), AHeight);
            // Growing from 4 by 4 to 6 by 5 fills rows 0 to 3 from column 4, and row 4 from column
            // 0.
            for (int32_t y = 0; y < AHeight; ++y) image->FillSpan(y, y < keptH ? keptW : 0, AWidth, background);
        } else {
            image->Fill(background);
        }
    }
    FImage = std::move(image);
    FWidth = AWidth;
    FHeight = AHeight;
    Changed();
}

TPixelFormat TBitmap::PixelFormat() const { return FPixelFormat; }

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == FPixelFormat) return;
    // At 16 bits equal depth is not enough, as the channel layouts can differ. This path leaves
    // the stamp and the listeners alone, since the pixels stay as they are.
    if (FImage && BitsPerPixelOf(Value) == FImage->BitsPerPixel() &&
        (FImage->BitsPerPixel() != 16 || Rgb16LayoutOf(Value) == FImage->Rgb16Layout())) {
        // Same storage (pfDevice and pf32bit): nothing to convert.
        FPixelFormat = Value;
        return;
    }
    if (FImage) {
        auto image = std::make_shared<TBitmapImage>(FWidth, FHeight, Value);
        std::unique_ptr<TBitmapImage> composited;
        if (FImage->HasAlpha()) {
            // The blend works on a clone because FImage may be shared with other bitmaps.
            composited = FImage->Clone();
            CompositeOverWhite(*composited);
        }
        const TBitmapImage& from = composited ? *composited : *FImage;
        ParallelFor(FHeight, 256, [&](int64_t begin, int64_t end) {
            std::vector<uint32_t> row(static_cast<size_t>(FWidth));
            for (auto y = static_cast<int32_t>(begin); y < end; ++y) {
                from.GetRow(y, 0, FWidth, row.data());
                image->SetRow(y, 0, FWidth, row.data());
            }
        });
        FImage = std::move(image);
    }
    FPixelFormat = Value;
    Changed();
}

TAlphaFormat TBitmap::AlphaFormat() const { return FImage ? FImage->AlphaFormat() : afIgnored; }

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
    if (!FImage || FImage->AlphaFormat() == Value) return;
    Unshare();
    FImage->SetAlphaFormat(Value);
    Changed();
}

HPALETTE TBitmap::Palette() {
    if (!FImage || FImage->BitsPerPixel() > 8) return nullptr;
    if (!FPalette) FPalette = std::make_unique<TPaletteObject>();
    // Refreshed at each call, so a palette returned earlier shows the new entries too; the object
    // belongs to the bitmap.
    FPalette->Entries = FImage->ColorTable();
    return FPalette.get();
}

void TBitmap::Unshare() {
    if (FImage && FImage.use_count() > 1) FImage = std::shared_ptr<TBitmapImage>(FImage->Clone());
}

HBITMAP TBitmap::Handle() { return MutableImage(); }

uint64_t TBitmap::NewPixelsStamp() {
    // One counter serves all bitmaps, so two changes never get the same stamp, even when made on
    // different threads.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The new stamp is taken in advance, whether or not the caller then writes. Nobody is notified
// here, and the result is null for a bitmap without an image.
TBitmapImage* TBitmap::MutableImage() {
    Unshare();
    FStamp = NewPixelsStamp();
    return FImage.get();
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

void TBitmap::SetImage(std::shared_ptr<TBitmapImage> Image) {
    if (Image && (Image->Width() == 0 || Image->Height() == 0)) Image.reset();
    if (Image) {
        FWidth = Image->Width();
        FHeight = Image->Height();
        // pfDevice and pf32bit share their storage, so a 32-bit image does not turn a device
        // bitmap into a pf32bit one.
        if (!(FPixelFormat == pfDevice && Image->Format() == pf32bit)) FPixelFormat = Image->Format();
    } else {
        FWidth = 0;
        FHeight = 0;
    }
    FImage = std::move(Image);
    Changed();
}

// Takes a new stamp without calling Changed, so listeners hear nothing from here. Unlike SetImage,
// it takes over the image's format even from pfDevice.
void TBitmap::AdoptPixels(std::shared_ptr<TBitmapImage> Image) {
    if (!Image || Image->Width() != FWidth || Image->Height() != FHeight)
        throw EInvalidGraphicOperation("New pixels must have the bitmap's size");
    FPixelFormat = Image->Format();
    FImage = std::move(Image);
    FStamp = NewPixelsStamp();
}

void TBitmap::Assign(const TPersistent* Source) {
    if (Source == nullptr) {
        FImage.reset();
        FMetadata.reset();
        FWidth = 0;
        FHeight = 0;
        Changed();
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
        if (bitmap == this) return;
        // Shares the pixels; whichever bitmap writes first makes its own copy in Unshare.
        FImage = bitmap->FImage;
        FWidth = bitmap->FWidth;
        FHeight = bitmap->FHeight;
        FPixelFormat = bitmap->FPixelFormat;
        FMetadata = bitmap->FMetadata;
        SetTransparent(bitmap->Transparent());
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& Rect) {
    // The target first: drawing on this bitmap's own canvas unshares its image.
    TBitmapImage* target = Canvas.Target();
    if (!target || !FImage) return;
    const TBitmapImage* source = FImage.get();
    std::unique_ptr<TBitmapImage> snapshot;
    // Stretching an image onto itself could read pixels already overwritten, hence the snapshot.
    if (source == target) {
        snapshot = source->Clone();
        source = snapshot.get();
    }
    const TPoint origin = Canvas.Origin();
    StretchImage(*target, Rect.Offset(origin.X, origin.Y), Canvas.EffectiveClip(), *source,
                 {0, 0, source->Width(), source->Height()});
}

void TBitmap::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    // An empty file is an error here, while LoadFromStream takes an empty stream as an empty
    // bitmap.
    if (stream.Size() == 0) throw EInvalidGraphic("Picture file is empty: " + FileName);
    LoadFromStream(stream);
}

void TBitmap::LoadFromStream(TStream& Stream) {
    FMetadata.reset();  // a BMP file has none
    if (Stream.Size() - Stream.Position() <= 0) {  // an empty bitmap saves as nothing
        SetImage(nullptr);
        return;
    }
#ifdef QFW_HAVE_BMP_CODEC
    std::shared_ptr<TBitmapImage> image = ReadBmp(Stream);
    // Set before SetImage, which would otherwise keep pfDevice for a 32-bit picture.
    if (image) FPixelFormat = image->Format();
    SetImage(std::move(image));
#else
    throw EInvalidGraphic("Bitmap reading is not available");
#endif
}

void TBitmap::ApplySaveOptions(const TSaveOptions& Options) { FSaveOptions = Options; }

const TPictureMetadata& TBitmap::Metadata() const {
    static const TPictureMetadata none;
    return FMetadata ? *FMetadata : none;
}

void TBitmap::SetMetadata(TPictureMetadata Value) {
    // Empty metadata is stored as null, for which Metadata returns its static empty record.
    // Anything else is const, so Assign can share it between bitmaps.
    if (Value.Empty()) FMetadata.reset();
    else FMetadata = std::make_shared<const TPictureMetadata>(std::move(Value));
}

void TBitmap::SaveToStream(TStream& Stream) {
    if (!FImage) return;
#ifdef QFW_HAVE_BMP_CODEC
    if (FImage->HasAlpha()) {
        // A BMP's fourth byte is not read as alpha by most programs.
        const std::unique_ptr<TBitmapImage> composited = FImage->Clone();
        CompositeOverWhite(*composited);
        WriteBmp(Stream, *composited);
        return;
    }
    WriteBmp(Stream, *FImage);
#else
    (void)Stream;
    throw EInvalidGraphic("Bitmap writing is not available");
#endif
}

std::unique_ptr<TGraphic> TBitmap::NewOfSameClass() const { return std::make_unique<TBitmap>(); }

void TBitmap::Changed() {
    // Stamped before the base class is told, so code it calls already finds the new number.
    FStamp = NewPixelsStamp();
    TGraphic::Changed();
}

}  // namespace quenlix
