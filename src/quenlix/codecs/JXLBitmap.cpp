/*
 * Decodes JPEG XL data from a stream into this bitmap and encodes it back. Loading takes all
 * remaining bytes, decodes them and applies the photo fixes to pixels and metadata. Saving picks
 * the distance from the quality and lossless settings, which new objects of the class inherit.
 */
#include "quenlix/codecs/JXLBitmap.h"

#include <algorithm>

#include "quenlix/framework/controls/Screen.h"
#include "quenlix/codecs/JxlReader.h"
#include "quenlix/codecs/JxlWriter.h"
#include "quenlix/codecs/SavedImage.h"
#include "quenlix/codecs/StreamBytes.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

void TJXLBitmap::SetQuality(int32_t Value) { FQuality = std::clamp<int32_t>(Value, 1, 100); }

void TJXLBitmap::ApplySaveOptions(const TSaveOptions& Options) {
    TBitmap::ApplySaveOptions(Options);
    // Goes through the setter, so a quality of 150 is stored as 100.
    SetQuality(Options.Quality);
    SetLossless(Options.Lossless);
}

void TJXLBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    const TPhotoFixes fixes = TPhotoFixes::FromSettings();
    const std::vector<uint8_t> data = ReadRemainingBytes(Stream);
    TJxlPicture picture = ReadJxlPicture(data.data(), data.size(), fixes.ConvertsColors());
    // Built apart and assigned last, so an exception while decoding or fixing leaves this bitmap
    // untouched.
    TBitmap decoded;
    decoded.SetImage(fixes.Apply(std::move(picture.Image), picture.Metadata, picture.Input));
    decoded.SetMetadata(fixes.Kept(picture.Metadata));
    Assign(&decoded);
}

void TJXLBitmap::SaveToStream(TStream& Stream) {
    const TSavedImage saved(*this, "JPEG XL");
    // Distance 0 is lossless in libjxl. Encoding ends before the stream is written, so a failed
    // encode writes nothing.
    const std::vector<uint8_t> bytes =
        EncodeJxl(saved.Image(), FLossless ? 0.0f : JxlDistanceForQuality(FQuality),
                  SavesMetadata() ? TExifBlock::Saved(Metadata()) : TPictureMetadata{});
    Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::unique_ptr<TGraphic> TJXLBitmap::NewOfSameClass() const {
    auto copy = std::make_unique<TJXLBitmap>();
    copy->SetQuality(FQuality);
    copy->SetLossless(FLossless);
    return copy;
}

}  // namespace quenlix
