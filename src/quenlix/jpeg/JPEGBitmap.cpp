#include "quenlix/jpeg/JPEGBitmap.h"

#include <algorithm>
#include <optional>

#include "quenlix/control/LoadTarget.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/jpeg/DibStrip.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/jpeg/JpegWriter.h"
#include "quenlix/jpeg/JpegPhotoFixes.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/PhotoSettings.h"

namespace quenlix {

namespace {

constexpr int32_t RowsPerBlock = 8;

bool IsIndexed(const TBitmap& Bitmap) {
    return Bitmap.PixelFormat() != pfDevice && BitsPerPixelOf(Bitmap.PixelFormat()) <= 8;
}

}  // namespace

bool TJPEGBitmap::ApplyOrientation() { return TPhotoSettings::ApplyOrientation(); }
void TJPEGBitmap::SetApplyOrientation(bool Value) { TPhotoSettings::SetApplyOrientation(Value); }
bool TJPEGBitmap::ApplyColorProfile() { return TPhotoSettings::ApplyColorProfile(); }
void TJPEGBitmap::SetApplyColorProfile(bool Value) { TPhotoSettings::SetApplyColorProfile(Value); }

void TJPEGBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    TJpegPhotoFixes fixes(TPhotoFixes::FromSettings());
    TJpegReader reader(Stream);
    fixes.BeforeHeader(reader);
    reader.ReadHeader();
    // A sized load decodes reduced by DCT scaling, to no less than the size it ends at.
    int reduction = 1;
    if (TLoadTarget* target = CurrentLoadTarget()) {
        const int orientation = TPhotoFixes::FromSettings().Orients() ? reader.Metadata().Orientation : 0;
        reduction = target->Reduce(reader.ImageWidth(), reader.ImageHeight(), orientation);
        if (target->WantsProgress()) reader.SetProgress([target](double Done) { target->Progress(Done); });
    }
    reader.SetScale(reduction, true);
    // Rows of blue, green, red, 0: the device format's own, as SetDIBits writes them.
    reader.SetFourBytesPerPixel();
    reader.Start();

    // Decoded aside, so that a failure leaves this bitmap's image untouched. The
    // image is not filled first: every byte of it is decoded into.
    std::shared_ptr<TBitmapImage> image =
        std::make_shared<TBitmapImage>(reader.OutputWidth(), reader.OutputHeight(), pfDevice);
    fixes.BeforeRows(reader, TColorStage::AfterDecoding);
    int32_t y = 0;
    uint8_t* rows[RowsPerBlock];
    while (reader.RowsLeft()) {
        const int32_t asked = std::min(image->Height() - y, RowsPerBlock);
        for (int32_t i = 0; i < asked; ++i) rows[i] = image->ScanLine(y + i);
        y += reader.ReadRows(rows, asked);
    }
    // Before taking the image: data after the scan can still be fatally broken.
    reader.Finish();
    if (std::unique_ptr<TBitmapImage> turned = fixes.AfterRows(*image)) image = std::move(turned);
    TBitmap decoded;
    decoded.SetImage(std::move(image));
    decoded.SetMetadata(fixes.Kept());
    FReadMetadata = fixes.Metadata();
    Assign(&decoded);
}

void TJPEGBitmap::SaveToStream(TStream& Stream) {
    const int32_t width = Width();
    const int32_t height = Height();
    if (width <= 0 || height <= 0) throw EInvalidGraphicOperation("Cannot save an empty bitmap as JPEG");

    // The row arithmetic wants three bytes per pixel; an indexed bitmap is read
    // through a 24-bit copy of itself, and one with alpha through its 24-bit
    // composite over white (JPEG has no alpha).
    TBitmap converted;
    TBitmap* source = this;
    if (IsIndexed(*this) || AlphaFormat() == afDefined) {
        converted.Assign(this);
        converted.SetPixelFormat(pf24bit);
        source = &converted;
    }
    // The rows go to the encoder top first, as in a device-independent copy of the
    // bitmap: a device-format bitmap's own rows of blue, green, red and a byte the
    // encoder skips, any other read a block at a time into a 24-bit strip.
    const HBITMAP image = source->Handle();
    const bool direct = image->BitsPerPixel() == 32;
    std::optional<TDibStrip> strip;
    if (!direct) strip.emplace(image);

    TJpegMetadata written = FSaveMetadata;
    if (SavesMetadata()) {
        if (const auto exif = TExifBlock::ForSaving(Metadata(), FSaveMetadata.Orientation)) written.Exif = exif->Tiff();
        written.Xmp = Metadata().Xmp;
    }
    TJpegWriter writer(Stream, width, height, direct ? 4 : 3, FQuality);
    writer.Start();
    writer.WriteMetadata(written);
    int32_t y = 0;
    uint8_t* rows[RowsPerBlock];
    while (writer.RowsLeft()) {
        const int32_t count = std::min(height - y, RowsPerBlock);
        if (strip) strip->Read(image, height - 1 - y, count);
        for (int32_t i = 0; i < count; ++i) rows[i] = strip ? strip->Row(i) : image->ScanLine(y + i);
        writer.WriteRows(rows, count);
        y += count;
    }
    writer.Finish();
}

void TJPEGBitmap::ApplySaveOptions(const TSaveOptions& Options) {
    TBitmap::ApplySaveOptions(Options);
    SetQuality(Options.Quality);
}

void TJPEGBitmap::SetQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

std::unique_ptr<TGraphic> TJPEGBitmap::NewOfSameClass() const { return std::make_unique<TJPEGBitmap>(); }

}  // namespace quenlix
