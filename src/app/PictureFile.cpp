#include "app/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"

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

std::string SavePictureFilter(const std::string& Preferred) {
    // Formats registered under several extensions (JPEG, TIFF) share their
    // description: one entry each, in the order their first extension comes.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const TFileFormatInfo& format : TPicture::WritableFileFormats()) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == format.Description; });
        if (group == groups.end()) group = groups.insert(groups.end(), {format.Description, {}});
        std::vector<std::string>& extensions = group->second;
        if (format.Extension == Preferred) extensions.insert(extensions.begin(), format.Extension);
        else extensions.push_back(format.Extension);
    }
    std::string filter;
    for (const auto& [description, extensions] : groups) {
        if (!filter.empty()) filter += '|';
        filter += description + '|';
        for (size_t i = 0; i < extensions.size(); ++i) {
            filter += (i == 0 ? "*." : ";*.") + extensions[i];
            if (Upper(extensions[i]) != extensions[i]) filter += ";*." + Upper(extensions[i]);
        }
    }
    return filter;
}
