#pragma once
// Little-endian fields of file formats, read from a byte span and appended to
// a byte vector. A read past the span's end raises EInvalidGraphic: the
// codecs check their headers' sizes first, and this is the net under those
// checks, since the bytes come from files.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

inline uint16_t GetU16(std::span<const uint8_t> d, size_t at) {
    if (at > d.size() || d.size() - at < 2) throw EInvalidGraphic("Field past the end of the data");
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}
inline uint32_t GetU32(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint32_t>(GetU16(d, at)) | (static_cast<uint32_t>(GetU16(d, at + 2)) << 16);
}
inline int32_t GetI32(std::span<const uint8_t> d, size_t at) { return static_cast<int32_t>(GetU32(d, at)); }

inline void PutU16(std::vector<uint8_t>& d, uint32_t v) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& d, uint32_t v) {
    PutU16(d, v & 0xFFFF);
    PutU16(d, v >> 16);
}

}  // namespace quenlix
