#include "quenlix/codecs/StreamBytes.h"

namespace quenlix {

std::vector<uint8_t> ReadRemainingBytes(TStream& Stream) {
    std::vector<uint8_t> bytes;
    const int64_t known = Stream.Size() - Stream.Position();
    if (known > 0) bytes.reserve(static_cast<size_t>(known));
    constexpr int32_t Chunk = 1 << 16;
    for (;;) {
        const size_t at = bytes.size();
        bytes.resize(at + Chunk);
        const int32_t got = Stream.Read(bytes.data() + at, Chunk);
        bytes.resize(at + static_cast<size_t>(got > 0 ? got : 0));
        if (got <= 0) break;
    }
    return bytes;
}

}  // namespace quenlix
