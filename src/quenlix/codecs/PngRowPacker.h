#pragma once
// The bytes a PNG row holds, from one of our 32-bit rows of blue, green, red
// and a fourth byte: red, green, blue, and alpha when the file keeps it (the
// fourth byte is then straight alpha, else skipped).
#include <cstddef>
#include <cstdint>

namespace quenlix {

enum class TPngChannels { RGB, RGBA };

inline int PngBytesPerPixel(TPngChannels Channels) { return Channels == TPngChannels::RGBA ? 4 : 3; }

// Writes Width pixels of Source to Out, PngBytesPerPixel(Channels) bytes each.
void PackPngRow(const uint8_t* Source, int32_t Width, TPngChannels Channels, uint8_t* Out);

}  // namespace quenlix
