#pragma once
// The formats the tool writes, by the name a user gives (an output file's
// extension, or --format), in any case: every extension the picture class has
// a writing format for (bmp, jpg, jpeg, png, webp, tif, tiff, ...).
#include <string>

// Whether a name, with or without its dot, is a format the tool writes.
bool OutputFormatNamed(std::string Name);
// Whether a path's extension is one.
bool OutputFormatOf(const std::string& Path);
// A path's extension with its dot, in lower case ("" when it has none).
std::string LowerExtension(const std::string& Path);
// The names, for messages and help: "bmp, jfif, jpe, jpeg, jpg, png, ...".
std::string OutputFormatNames();
