#include "quenlix/codecs/HeifItemCount.h"

namespace quenlix {

namespace {

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The payload of the first box of Type among the boxes in [Data, Data + Size),
// or nullptr; 64-bit sizes and "to the end" are followed.
const uint8_t* FindBox(const uint8_t* Data, size_t Size, const char* Type, size_t& PayloadSize) {
    size_t at = 0;
    while (Size - at >= 8) {
        uint64_t length = Big32(Data + at);
        size_t header = 8;
        if (length == 1) {
            if (Size - at < 16) return nullptr;
            length = uint64_t(Big32(Data + at + 8)) << 32 | Big32(Data + at + 12);
            header = 16;
        } else if (length == 0) {
            length = Size - at;
        }
        if (length < header || length > Size - at) return nullptr;
        const uint8_t* type = Data + at + 4;
        if (type[0] == uint8_t(Type[0]) && type[1] == uint8_t(Type[1]) && type[2] == uint8_t(Type[2]) &&
            type[3] == uint8_t(Type[3])) {
            PayloadSize = size_t(length) - header;
            return Data + at + header;
        }
        at += size_t(length);
    }
    return nullptr;
}

}  // namespace

uint32_t HeifItemCount(const uint8_t* Data, size_t Size) {
    size_t metaSize = 0;
    const uint8_t* meta = FindBox(Data, Size, "meta", metaSize);
    if (meta == nullptr || metaSize < 4) return 0;
    size_t iinfSize = 0;
    // meta is a full box: version and flags first.
    const uint8_t* iinf = FindBox(meta + 4, metaSize - 4, "iinf", iinfSize);
    if (iinf == nullptr || iinfSize < 6) return 0;
    if (iinf[0] == 0) return uint32_t(iinf[4]) << 8 | iinf[5];
    return iinfSize >= 8 ? Big32(iinf + 4) : 0;
}

}  // namespace quenlix
