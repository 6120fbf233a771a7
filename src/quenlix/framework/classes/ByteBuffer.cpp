/*
 * Allocates a zero-filled vector and turns both ways this can fail, memory running out or a size
 * beyond what a vector can hold, into EOutOfMemory.
 */
#include "quenlix/framework/classes/ByteBuffer.h"

#include <new>
#include <stdexcept>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

std::vector<uint8_t> NewByteBuffer(size_t Size) {
    try {
        return std::vector<uint8_t>(Size);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory for " + std::to_string(Size) + " bytes");
    } catch (const std::length_error&) {
        throw EOutOfMemory("Out of memory for " + std::to_string(Size) + " bytes");
    }
}

}  // namespace quenlix
