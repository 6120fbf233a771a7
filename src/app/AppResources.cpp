#include "app/AppResources.h"

#include <cstddef>

// Defined by the sources CMake generates from resources/ (EmbedResource.cmake);
// each array has a zero byte after its Size bytes.
extern const unsigned char Unit1Dfm[];
extern const std::size_t Unit1DfmSize;
extern const unsigned char MainIcon[];
extern const std::size_t MainIconSize;

std::string_view FormResource() { return {reinterpret_cast<const char*>(Unit1Dfm), Unit1DfmSize}; }

std::span<const uint8_t> MainIconResource() { return {MainIcon, MainIconSize}; }
