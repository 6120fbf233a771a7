#include "app/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "framework/classes/AtomicFile.h"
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
    const TGraphicFactory* factory = TPicture::FindWritableFileFormat(extension);
    if (factory == nullptr)
        throw EInvalidGraphic("Cannot save a picture as " + (extension.empty() ? "a file without extension" : extension));
    WriteFileAtomically(FileName, [&](TStream& Stream) {
        std::unique_ptr<TGraphic> graphic = (*factory)();
        graphic->Assign(&Bitmap);
        // A plain bitmap file in 24 bits, as every reader takes it (the fourth
        // byte of the device format carries nothing).
        if (typeid(*graphic) == typeid(TBitmap)) static_cast<TBitmap&>(*graphic).SetPixelFormat(pf24bit);
        graphic->SaveToStream(Stream);
    });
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
