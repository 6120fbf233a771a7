/*
 * Checks and normalises file name extensions for output, leaving the question of which ones can be
 * written to the picture class, so no list of formats is kept here.
 */
#include "tools/OutputFormat.h"

#include <cctype>
#include <filesystem>

#include "quenlix/framework/graphics/Picture.h"

using namespace quenlix;

bool OutputFormatNamed(std::string Name) {
    // One leading dot is dropped, so ".png" is looked up as "png"; a lone "." becomes empty and is
    // refused.
    if (!Name.empty() && Name.front() == '.') Name.erase(0, 1);
    return !Name.empty() && TPicture::FindWritableFileFormat(Name) != nullptr;
}

bool OutputFormatOf(const std::string& Path) {
    const std::string extension = std::filesystem::path(Path).extension().string();
    return !extension.empty() && OutputFormatNamed(extension);
}

std::string LowerExtension(const std::string& Path) {
    std::string ext = std::filesystem::path(Path).extension().string();
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // inner cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string OutputFormatNames() {
    std::string names;
    for (const TFileFormatInfo& format : TPicture::WritableFileFormats()) {
        if (!names.empty()) names += ", ";
        names += format.Extension;
    }
    return names;
}
