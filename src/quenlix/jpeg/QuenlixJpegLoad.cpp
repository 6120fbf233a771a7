// TQuenlix::LoadFromFile and TQuenlix::LoadJPEGFile: loading picture files by
// name, ".JPG" files decoded by the control itself.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/controls/Screen.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/DibStrip.h"
#include "quenlix/jpeg/JpegFile.h"
#include "quenlix/jpeg/JpegReader.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/jpeg/JpegPhotoFixes.h"

namespace quenlix {

namespace {

// With ShowProgress the bitmap is brought up to date whenever the buffer row just
// stored is a multiple of this (counted from the bottom).
constexpr int32_t ProgressRows = 32;

// The extension, dot included: the text after the last dot, unless a drive colon
// or a path separator comes after it; empty when there is none.
std::string ExtensionOf(const std::string& FileName) {
    for (size_t i = FileName.size(); i-- > 0;) {
        const char c = FileName[i];
        if (c == '.') return FileName.substr(i);
        if (c == ':' || c == '\\' || c == '/') break;
    }
    return {};
}

std::string AsciiUpperCase(std::string Text) {
    for (char& c : Text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return Text;
}

// The names of JPEG files the control decodes itself, upper case.
bool IsJpegExtension(const std::string& Upper) {
    return Upper == ".JPG" || Upper == ".JPEG" || Upper == ".JPE" || Upper == ".JFIF";
}

}  // namespace

bool TQuenlix::LoadFromFile(const std::string& FileName) {
    TCursorGuard cursor(crHourGlass);
    if (IsJpegExtension(AsciiUpperCase(ExtensionOf(FileName)))) {
        // Another registered format under a JPEG name goes to the picture's loader;
        // everything else named so, JPEG or not, to the control's decoder.
        const std::string content = TPicture::ExtensionOfFileContent(FileName);
        if (content.empty() || IsJpegExtension(AsciiUpperCase("." + content))) return LoadJPEGFile(FileName);
    }
    Picture()->LoadFromFile(FileName);
    return true;
}

bool TQuenlix::LoadJPEGFile(const std::string& FileName) {
    const TJpegFile file(FileName);
    if (!file) {
        MessageDlg("Can't open " + FileName, mtWarning, mbOK, 0);
        return false;
    }
    TJpegPhotoFixes fixes(ApplyOrientation() ? TOrientationUse::Upright : TOrientationUse::AsStored,
                          ApplyColorProfile() ? TProfileUse::ConvertToSrgb : TProfileUse::Ignore);
    TJpegReader reader(file.get());
    fixes.BeforeHeader(reader);
    reader.ReadHeader();
    reader.SetScale(TJpegReader::ReductionFor(ScaleRatio()), BlockSmoothing());
    // Rows of blue, green, red, 0: the layout of a device-format bitmap's own rows.
    reader.SetFourBytesPerPixel();
    reader.Start();

    // The picture as it was, sharing its image, to be put back if decoding fails.
    TPicture saved;
    saved.Assign(Picture());
    try {
        TBitmap* bitmap = Picture()->Bitmap();
        // Down to one pixel first, so the old image is not carried over at its old size.
        bitmap->SetWidth(1);
        bitmap->SetHeight(1);
        // Decoded pixels are opaque; the one left from a picture with alpha goes too.
        bitmap->SetAlphaFormat(afIgnored);
        bitmap->SetWidth(reader.OutputWidth());
        const int32_t height = reader.OutputHeight();
        const bool showProgress = ShowProgress();
        const bool deviceFormat = bitmap->PixelFormat() == pfDevice || bitmap->PixelFormat() == pf32bit;
        if (!showProgress && deviceFormat && height != bitmap->Height()) {
            // Nothing shows the blank rows before every row is decoded into them, so
            // the bitmap grows to its output height without the fill SetHeight gives:
            // the same one change, one pass less over the picture.
            bitmap->SetImage(std::make_shared<TBitmapImage>(reader.OutputWidth(), height, bitmap->PixelFormat()));
        } else {
            bitmap->SetHeight(height);
        }
        // An indexed bitmap becomes 24-bit, as the pixel access buffer makes it.
        if (bitmap->PixelFormat() != pfDevice && BitsPerPixelOf(bitmap->PixelFormat()) <= 8)
            bitmap->SetPixelFormat(pf24bit);

        // The rows go into the bitmap a block at a time, with the bytes that locking
        // the bitmap, decoding into the whole buffer and writing it back would give:
        // a device-format bitmap takes them straight into its rows, any other
        // through a strip and SetDIBits. The rows below the block still hold the
        // resized blank bitmap, which is what a progress update shows of them.
        const int32_t width = bitmap->Width();
        const TPixelFormat format = bitmap->PixelFormat();
        HBITMAP image = bitmap->Handle();
        const HDC dc = GetCanvas()->Handle();
        std::optional<TDibStrip> strip;
        if (image->BitsPerPixel() != 32) strip.emplace(image, 32);
        // Rows that go straight into the image can be converted there once all
        // are in; rows through the strip are converted as they come.
        fixes.BeforeRows(reader, strip ? TColorStage::PerRow : TColorStage::AfterDecoding);
        int32_t r = height - 1;  // bottom-up: the first scanline is the top row
        uint8_t* rows[TDibStrip::MaxRows];
        while (reader.RowsLeft()) {
            // With progress shown, a block ends at the next row that triggers an
            // update, so the update shows exactly the rows decoded so far.
            int32_t asked = r + 1 < TDibStrip::MaxRows ? r + 1 : TDibStrip::MaxRows;
            if (showProgress && r % ProgressRows + 1 < asked) asked = r % ProgressRows + 1;
            for (int32_t i = 0; i < asked; ++i) rows[i] = strip ? strip->Row(i) : image->ScanLine(height - 1 - r + i);
            const int32_t got = reader.ReadRows(rows, asked);
            if (strip && got > 0) strip->Write(dc, image, r, got);
            r -= got;
            if (showProgress && got > 0 && (r + 1) % ProgressRows == 0) {
                Repaint();
                // A paint handler may have resized or replaced the picture: the rows
                // left would not fit it.
                if (Picture()->Graphic() != bitmap || bitmap->Width() != width || bitmap->Height() != height ||
                    bitmap->PixelFormat() != format)
                    throw EInvalidOperation("The picture was changed while " + FileName + " was loading");
                // Painting may have shared the image with a copy: write on into our own.
                image = bitmap->Handle();
            }
        }
        // Kept for a save whatever the picture was loaded from before.
        bitmap->SetMetadata(fixes.Kept());
        if (!fixes.Active()) {
            Repaint();
            reader.Finish();
        } else {
            // Upright and in sRGB only once the whole picture is in.
            reader.Finish();
            TBitmap* loaded = Picture()->Bitmap();
            if (TBitmapImage* decoded = loaded->MutableImage()) {
                if (std::unique_ptr<TBitmapImage> turned = fixes.AfterRows(*decoded))
                    loaded->SetImage(std::move(turned));  // the size changed: PictureChanged lays the control out
            }
            Repaint();
        }
    } catch (...) {
        Picture()->Assign(&saved);
        Repaint();
        throw;
    }
    return true;
}

}  // namespace quenlix
