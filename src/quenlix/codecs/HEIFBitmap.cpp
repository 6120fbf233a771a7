/*
 * Connects the bitmap class to the HEIF reader and writer. Loading decodes the picture, applies
 * the photo fixes and assigns the result; saving encodes the pixels with the codec, quality and
 * lossless mode held in FSettings, which NewOfSameClass carries over to new bitmaps.
 */
#include "quenlix/codecs/HEIFBitmap.h"

#include <algorithm>
#include <utility>

#include "quenlix/framework/controls/Screen.h"
#include "quenlix/codecs/HeifReader.h"
#include "quenlix/codecs/HeifWriter.h"
#include "quenlix/codecs/SavedImage.h"
#include "quenlix/metadata/ExifBlock.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

void THEIFBitmap::SetQuality(int32_t Value) { FSettings.Quality = std::clamp<int32_t>(Value, 1, 100); }

void THEIFBitmap::ApplySaveOptions(const TSaveOptions& Options) {
    TBitmap::ApplySaveOptions(Options);
    SetQuality(Options.Quality);
    SetLossless(Options.Lossless);
}

void THEIFBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    const TPhotoFixes fixes = TPhotoFixes::FromSettings();
    THeifPicture picture = ReadHeifPicture(Stream, fixes.ConvertsColors());
    TBitmap decoded;
    // The fixes read picture.Metadata, so this has to come before the Exif and Xmp blocks are
    // moved out of it below.
    decoded.SetImage(fixes.Apply(std::move(picture.Image), picture.Metadata, TColorInput::Rgb));
    // The container's turn and mirror are always applied, whatever the EXIF
    // block says: a save marks the pixels upright.
    decoded.SetMetadata({std::move(picture.Metadata.Exif), std::move(picture.Metadata.Xmp), true});
    // This bitmap changes only here, so an exception in any earlier step leaves the old picture in
    // place.
    Assign(&decoded);
}

void THEIFBitmap::SaveToStream(TStream& Stream) {
    const TSavedImage saved(*this, HeifFormatName(FSettings.Codec));
    const std::vector<uint8_t> bytes =
        EncodeHeif(saved.Image(), FSettings, SavesMetadata() ? TExifBlock::Saved(Metadata()) : TPictureMetadata{});
    // The whole file is encoded in memory first, so an encoder error leaves the stream unwritten.
    Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::unique_ptr<TGraphic> THEIFBitmap::NewOfSameClass() const {
    auto copy = std::make_unique<THEIFBitmap>();
    copy->FSettings = FSettings;
    return copy;
}

std::unique_ptr<TGraphic> TAVIFBitmap::NewOfSameClass() const {
    auto copy = std::make_unique<TAVIFBitmap>();
    // The codec needs no copying, as TAVIFBitmap's constructor sets it.
    copy->SetQuality(SaveSettings().Quality);
    copy->SetLossless(SaveSettings().Lossless);
    return copy;
}

}  // namespace quenlix
