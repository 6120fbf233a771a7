#include "app/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "framework/classes/Exceptions.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Picture.h"

using namespace quenlix;

namespace {
std::string Upper(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Text;
}
}  // namespace

void SavePictureFile(const TBitmap& Bitmap, const std::string& FileName) {
    const std::string extension = std::filesystem::path(FileName).extension().string();
    // The picture class would write an unknown extension in the bitmap's own
    // format; here the name must say one of the formats the dialog offers.
    if (TPicture::FindWritableFileFormat(extension) == nullptr)
        throw EInvalidGraphic("Cannot save a picture as " + (extension.empty() ? "a file without extension" : extension));
    TPicture picture;
    picture.SetGraphic(const_cast<TBitmap*>(&Bitmap));  // a copy sharing the pixels
    picture.SaveToFile(FileName);
}

std::string SavePictureFilter() {
    std::string filter;
    for (const TFileFormatInfo& format : TPicture::WritableFileFormats()) {
        if (!filter.empty()) filter += '|';
        filter += format.Description + "|*." + format.Extension;
        if (Upper(format.Extension) != format.Extension) filter += ";*." + Upper(format.Extension);
    }
    return filter;
}
