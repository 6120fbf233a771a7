#include "JPEGBitmap.h"

#include <new>

#include "../framework/classes/Exceptions.h"
#include "../framework/controls/Screen.h"
#include "../framework/gdi/Gdi.h"
#include "Dib.h"
#include "JpegReader.h"
#include "JpegWriter.h"

namespace {

constexpr int32_t RowsPerBlock = 8;

// A device-independent copy of a bitmap: header and bottom-up 24-bit rows.
struct TDIBCopy {
    std::unique_ptr<uint8_t[]> Info;
    std::unique_ptr<uint8_t[]> Bits;
    int32_t InfoSize = 0;
    int32_t RowBytes = 0;

    BITMAPINFO* Header() { return reinterpret_cast<BITMAPINFO*>(Info.get()); }
    uint8_t* Row(int32_t r) { return Bits.get() + static_cast<size_t>(r) * static_cast<size_t>(RowBytes); }
};

std::unique_ptr<uint8_t[]> AllocateBlock(int32_t Size) {
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(Size > 0 ? Size : 1)]);
    if (!block) throw EOutOfMemory("Out of memory");
    return block;
}

TDIBCopy ReadDIBCopy(TBitmap& Bitmap) {
    TDIBCopy copy;
    const HBITMAP handle = Bitmap.Handle();
    int32_t imageSize = 0;
    QueryDIBSizes(handle, copy.InfoSize, imageSize);
    copy.Info = AllocateBlock(copy.InfoSize);
    copy.Bits = AllocateBlock(imageSize);
    ReadDIB(handle, Bitmap.Palette(), copy.Info.get(), copy.Bits.get());
    copy.RowBytes = (3 * Bitmap.Width() + 3) & ~3;
    return copy;
}

bool IsIndexed(const TBitmap& Bitmap) {
    return Bitmap.PixelFormat() != pfDevice && BitsPerPixelOf(Bitmap.PixelFormat()) <= 8;
}

}  // namespace

void TJPEGBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    TJpegReader reader(Stream);
    reader.ReadHeader();
    reader.SetScale(1, true);
    reader.Start();
    const int32_t width = reader.OutputWidth();
    const int32_t height = reader.OutputHeight();

    // Decoded aside, so that a failure leaves this bitmap's image untouched.
    TBitmap decoded;
    decoded.SetSize(width, height);
    // Only the header is needed: every pixel of the block is decoded into, and the
    // fill bytes at the row ends are not written back, so reading the blank bitmap
    // into it first would change nothing.
    TDIBCopy dib;
    int32_t imageSize = 0;
    QueryDIBSizes(decoded.Handle(), dib.InfoSize, imageSize);
    dib.Info = AllocateBlock(dib.InfoSize);
    dib.Bits = AllocateBlock(imageSize);
    FillDIBHeader(decoded.Handle(), dib.Header()->bmiHeader);
    dib.RowBytes = (3 * width + 3) & ~3;

    int32_t r = height - 1;  // bottom-up: the first scanline is the top row
    uint8_t* rows[RowsPerBlock];
    while (reader.RowsLeft()) {
        const int32_t asked = r + 1 < RowsPerBlock ? r + 1 : RowsPerBlock;
        for (int32_t i = 0; i < asked; ++i) rows[i] = dib.Row(r - i);
        r -= reader.ReadRows(rows, asked);
    }
    SetDIBits(decoded.Canvas()->Handle(), decoded.Handle(), 0, static_cast<UINT>(height), dib.Bits.get(),
              dib.Header(), DIB_RGB_COLORS);
    dib = TDIBCopy();
    // Before taking the image: data after the scan can still be fatally broken.
    reader.Finish();
    Assign(&decoded);
}

void TJPEGBitmap::SaveToStream(TStream& Stream) {
    const int32_t width = Width();
    const int32_t height = Height();
    if (width <= 0 || height <= 0) throw EInvalidGraphicOperation("Cannot save an empty bitmap as JPEG");

    // The row arithmetic wants three bytes per pixel; an indexed bitmap is read
    // through a 24-bit copy of itself.
    TBitmap converted;
    TBitmap* source = this;
    if (IsIndexed(*this)) {
        converted.Assign(this);
        converted.SetPixelFormat(pf24bit);
        source = &converted;
    }
    TDIBCopy dib = ReadDIBCopy(*source);

    TJpegWriter writer(Stream, width, height);
    writer.Start();
    int32_t r = height - 1;  // the top row of the image goes first
    uint8_t* rows[RowsPerBlock];
    while (writer.RowsLeft()) {
        int32_t filled = 0;
        for (; filled < RowsPerBlock && r >= 0; ++filled, --r) rows[filled] = dib.Row(r);
        writer.WriteRows(rows, filled);
    }
    dib = TDIBCopy();
    writer.Finish();
}

std::unique_ptr<TGraphic> TJPEGBitmap::NewOfSameClass() const { return std::make_unique<TJPEGBitmap>(); }
