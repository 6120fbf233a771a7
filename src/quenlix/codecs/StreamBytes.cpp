#include "quenlix/codecs/StreamBytes.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

std::vector<uint8_t> ReadRemainingBytes(TStream& Stream) {
    std::vector<uint8_t> bytes;
    const int64_t known = Stream.Size() - Stream.Position();
    // The file's length decides the size: a failure is the file's, not a fault.
    try {
        // One byte more than the stated length, for the read that finds the
        // end: a full vector would grow (a copy at twice the file's size) for it.
        if (known > 0) bytes.reserve(static_cast<size_t>(known) + 1);
        constexpr size_t Chunk = 1 << 16;
        for (;;) {
            const size_t at = bytes.size();
            const size_t room = bytes.capacity() > at ? std::min(Chunk, bytes.capacity() - at) : Chunk;
            bytes.resize(at + room);
            const int32_t got = Stream.Read(bytes.data() + at, static_cast<int32_t>(room));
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
