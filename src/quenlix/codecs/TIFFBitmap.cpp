/*
 * Loading reads the whole stream into memory, decodes the first page, applies the photo fixes and
 * takes over the result in the last step. Saving goes the other way: the rows are packed into a
 * TIFF file in memory, metadata is added if wanted, and the finished bytes go to the stream in one
 * write. Both work on temporaries, so a failure while decoding leaves the bitmap alone and one
 * while encoding leaves the stream alone.
 */
#include "quenlix/codecs/TIFFBitmap.h"

#include <optional>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/codecs/SavedImage.h"
#include "quenlix/codecs/StreamBytes.h"
#include "quenlix/codecs/TiffMemoryFile.h"
#include "quenlix/codecs/TiffReader.h"
#include "quenlix/codecs/TiffExifWriter.h"
#include "quenlix/codecs/TiffLibrary.h"
#include "quenlix/color/SrgbTransform.h"
#include "quenlix/metadata/PhotoFixes.h"

namespace quenlix {

void TTIFFBitmap::LoadFromStream(TStream& Stream) {
    TCursorGuard cursor(crHourGlass);
    const TPhotoFixes fixes = TPhotoFixes::FromSettings();
    TTiffReader reader(ReadRemainingBytes(Stream));
    const TPhotoMetadata all = reader.Metadata();
    // With no fix active, Apply gets empty metadata, while Kept below still works from the full
    // set.
    TPhotoMetadata metadata = fixes.Active() ? all : TPhotoMetadata{};
    TColorInput input = reader.ColorInput();
    // CMYK samples go through the profile as they are read: they are not kept.
    std::unique_ptr<TSrgbTransform> cmyk;
    if (input == TColorInput::Cmyk) {
        cmyk = fixes.Transform(metadata.ICCProfile, input, 4);
        // The reader's pixels will already be converted, so the profile is dropped and the input
        // renamed to RGB; otherwise Apply would be handed a CMYK profile for RGB pixels.
        metadata.ICCProfile.clear();
        input = TColorInput::Rgb;
    }
    TBitmap decoded;
    decoded.SetImage(fixes.Apply(reader.ReadFirstPage(cmyk.get()), metadata, input));
    decoded.SetMetadata(fixes.Kept(all));
    // This comes last because everything before it may throw, and until here this bitmap is
    // untouched.
    Assign(&decoded);
}

void TTIFFBitmap::SaveToStream(TStream& Stream) {
    const TSavedImage saved(*this, "TIFF");
    const TBitmapImage& image = saved.Image();
    const bool alpha = image.HasAlpha();
    const uint16_t samples = alpha ? 4 : 3;

    TTiffMemoryFile file({}, TTiffMemoryFile::TMode::Write);
    TIFF* tiff = file.Tiff();
    const auto fail = [&file] { throw EInvalidGraphicOperation("Cannot write TIFF file: " + file.Error()); };
    LibTiff().TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.Width()));
    LibTiff().TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.Height()));
    LibTiff().TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    LibTiff().TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    LibTiff().TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    LibTiff().TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    LibTiff().TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    LibTiff().TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    LibTiff().TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (alpha) {
        // RGB accounts for three samples, so the fourth has to be declared; unassociated means the
        // colors are not multiplied by alpha.
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        LibTiff().TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    // The default strip size is worked out from the bytes in a scan line, so width, depth and
    // samples must be set before this.
    LibTiff().TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, LibTiff().TIFFDefaultStripSize(tiff, 0));
    std::optional<TTiffExifWriter> exif;
    // The tags have to be on the page before TIFFWriteDirectory writes it.
    if (SavesMetadata()) exif.emplace(tiff, Metadata());

    std::vector<uint8_t> line(static_cast<size_t>(image.Width()) * samples);
    for (int32_t y = 0; y < image.Height(); ++y) {
        const uint8_t* p = image.ScanLine(y);
        uint8_t* q = line.data();
        for (int32_t x = 0; x < image.Width(); ++x, p += 4, q += samples) {
            // Blue 10, green 20, red 30 becomes 30, 20, 10. The source always steps 4 bytes, the
            // target 3 or 4.
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (alpha) q[3] = p[3];
        }
        if (LibTiff().TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) fail();
    }
    if (!LibTiff().TIFFWriteDirectory(tiff)) fail();
    // Closing comes before the bytes are taken, so that whatever libtiff still writes on closing
    // is in them.
    file.Close();
    if (exif) {
        const std::vector<uint8_t> bytes = exif->Finish(file.Bytes());
        Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        return;
    }
    Stream.WriteBuffer(file.Bytes().data(), static_cast<int64_t>(file.Bytes().size()));
}

std::unique_ptr<TGraphic> TTIFFBitmap::NewOfSameClass() const { return std::make_unique<TTIFFBitmap>(); }

}  // namespace quenlix
