#pragma once
// The formats the tool writes, by the name a user gives (an output file's
// extension, or --format): bmp, jpg/jpeg, png, webp, tif/tiff, in any case.
#include <optional>
#include <string>

enum class TOutputFormat { Bmp, Jpeg, Png, WebP, Tiff };

// The format for a name with or without its dot; nothing for other names.
std::optional<TOutputFormat> OutputFormatNamed(std::string Name);
// The format of a path's extension; nothing when it has none the tool writes.
std::optional<TOutputFormat> OutputFormatOf(const std::string& Path);
// The names, for messages and help: "bmp, jpg, jpeg, png, webp, tif, tiff".
const char* OutputFormatNames();
