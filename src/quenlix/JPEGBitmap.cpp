#include "JPEGBitmap.h"

#include "../framework/classes/Exceptions.h"
#include "../framework/controls/Screen.h"
#include "DibStrip.h"
#include "JpegReader.h"
#include "JpegWriter.h"

namespace {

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

    // Decoded aside, so that a failure leaves this bitmap's image untouched. The
    // image is not filled first: every byte of it is written below.
    auto image = std::make_shared<TBitmapImage>(reader.OutputWidth(), reader.OutputHeight(), pfDevice);
    // The rows reach the image as a device-independent copy of it would: a block
    // at a time, through a 24-bit strip and SetDIBits.
    TDibStrip strip(image.get());
    uint8_t* rows[TDibStrip::MaxRows];
    for (int32_t i = 0; i < TDibStrip::MaxRows; ++i) rows[i] = strip.Row(i);
    int32_t r = image->Height() - 1;  // bottom-up: the first scanline is the top row
    while (reader.RowsLeft()) {
        const int32_t asked = r + 1 < TDibStrip::MaxRows ? r + 1 : TDibStrip::MaxRows;
        const int32_t got = reader.ReadRows(rows, asked);
        if (got > 0) strip.Write(nullptr, image.get(), r, got);
        r -= got;
    }
    // Before taking the image: data after the scan can still be fatally broken.
    reader.Finish();
    TBitmap decoded;
    decoded.SetImage(std::move(image));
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
    // The rows go to the encoder as in a device-independent copy of the bitmap,
    // read a block at a time into a 24-bit strip.
    const HBITMAP handle = source->Handle();
    TDibStrip strip(handle);
    uint8_t* rows[TDibStrip::MaxRows];
    for (int32_t i = 0; i < TDibStrip::MaxRows; ++i) rows[i] = strip.Row(i);

    TJpegWriter writer(Stream, width, height);
    writer.Start();
    int32_t r = height - 1;  // the top row of the image goes first
    while (writer.RowsLeft()) {
        const int32_t count = r + 1 < TDibStrip::MaxRows ? r + 1 : TDibStrip::MaxRows;
        strip.Read(handle, r, count);
        writer.WriteRows(rows, count);
        r -= count;
    }
    writer.Finish();
}

std::unique_ptr<TGraphic> TJPEGBitmap::NewOfSameClass() const { return std::make_unique<TJPEGBitmap>(); }
