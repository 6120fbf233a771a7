#include "quenlix/codecs/StreamBytes.h"

#include <new>
#include <stdexcept>
#include <string>

#include "framework/classes/Exceptions.h"

namespace quenlix {

std::vector<uint8_t> ReadRemainingBytes(TStream& Stream) {
    std::vector<uint8_t> bytes;
    const int64_t known = Stream.Size() - Stream.Position();
    // The file's length decides the size: a failure is the file's, not a fault.
    try {
        if (known > 0) bytes.reserve(static_cast<size_t>(known));
        constexpr int32_t Chunk = 1 << 16;
        for (;;) {
            const size_t at = bytes.size();
            bytes.resize(at + Chunk);
            const int32_t got = Stream.Read(bytes.data() + at, Chunk);
            bytes.resize(at + static_cast<size_t>(got > 0 ? got : 0));
            if (got <= 0) break;
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory for a file of " + std::to_string(known) + " bytes");
    } catch (const std::length_error&) {
        throw EOutOfMemory("Out of memory for a file of " + std::to_string(known) + " bytes");
    }
    return bytes;
}

}  // namespace quenlix
