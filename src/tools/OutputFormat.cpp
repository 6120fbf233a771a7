#include "tools/OutputFormat.h"

#include <cctype>
#include <filesystem>

std::optional<TOutputFormat> OutputFormatNamed(std::string Name) {
    if (!Name.empty() && Name.front() == '.') Name.erase(0, 1);
    for (char& c : Name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Name == "bmp") return TOutputFormat::Bmp;
    if (Name == "jpg" || Name == "jpeg") return TOutputFormat::Jpeg;
    if (Name == "png") return TOutputFormat::Png;
    if (Name == "webp") return TOutputFormat::WebP;
    if (Name == "tif" || Name == "tiff") return TOutputFormat::Tiff;
    return std::nullopt;
}

std::optional<TOutputFormat> OutputFormatOf(const std::string& Path) {
    const std::string extension = std::filesystem::path(Path).extension().string();
    if (extension.empty()) return std::nullopt;
    return OutputFormatNamed(extension);
}

const char* OutputFormatNames() { return "bmp, jpg, jpeg, png, webp, tif, tiff"; }
