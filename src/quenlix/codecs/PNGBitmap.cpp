/*
 * Loads and saves a bitmap as PNG data. Loading decodes into a separate image, passes it through
 * the photo fixes along with the metadata read, and assigns the result to this bitmap as the last
 * step. Saving takes its rows from a TSavedImage and adds metadata only when SavesMetadata says
 * so.
 */
#include "quenlix/codecs/PNGBitmap.h"

#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/codecs/PngReader.h"
#include "quenlix/control/LoadTarget.h"
#include "quenlix/codecs/PngWriter.h"
#include "quenlix/codecs/SavedImage.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

void TPNGBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    const TPhotoFixes fixes = TPhotoFixes::FromSettings();
    TPngReader reader(Stream);
    if (fixes.Active()) reader.KeepMetadata();
    if (TLoadTarget* target = CurrentLoadTarget(); target != nullptr && target->WantsProgress())
        reader.SetProgress([target](double Done) { target->Progress(Done); });
    reader.ReadHeader();
    // Decoded aside, so that a failure leaves this bitmap's image untouched; every
    // byte of it is decoded into.
    auto image = std::make_shared<TBitmapImage>(reader.Width(), reader.Height(), pfDevice);
    std::vector<uint8_t*> rows(static_cast<size_t>(image->Height()));
    // These pointers lead into the image's own memory, so the decoding must be over before the
    // image is moved away below.
    for (int32_t y = 0; y < image->Height(); ++y) rows[static_cast<size_t>(y)] = image->ScanLine(y);
    reader.ReadImage(rows.data());
    if (reader.HasAlpha()) image->SetAlphaFormat(afDefined);
    const TPhotoMetadata metadata = reader.Metadata();
    TBitmap decoded;
    // The image is handed over here, so its alpha format has to be set before this.
    decoded.SetImage(fixes.Apply(std::move(image), metadata, reader.ColorInput()));
    decoded.SetMetadata(fixes.Kept(metadata));
    Assign(&decoded);
}

void TPNGBitmap::SaveToStream(TStream& Stream) {
    const TSavedImage saved(*this, "PNG");
    TPngWriter writer(Stream, saved.Image().Width(), saved.Image().Height(),
                      saved.Image().HasAlpha() ? TPngChannels::RGBA : TPngChannels::RGB);
    // Declared outside the if because the writer is given its address and Write runs later; it
    // stays empty when ForSaving gives no block.
    std::vector<uint8_t> exif;
    if (SavesMetadata()) {
        if (const auto block = TExifBlock::ForSaving(Metadata())) exif = block->Tiff();
        writer.SetMetadata(&exif, &Metadata().Xmp);
    }
    writer.Write(saved.Rows().data());
}

std::unique_ptr<TGraphic> TPNGBitmap::NewOfSameClass() const { return std::make_unique<TPNGBitmap>(); }

}  // namespace quenlix
