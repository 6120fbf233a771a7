#pragma once
// Byte buffers whose size a file decides (its length, or a size it declares).
// Such an allocation can fail on a valid request, and the failure is the
// file's, reported like any other: EOutOfMemory, never std::bad_alloc, which
// callers of the readers do not expect.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenlix {

// Size bytes, zeroed; raises EOutOfMemory when the memory is not there.
std::vector<uint8_t> NewByteBuffer(size_t Size);

}  // namespace quenlix
