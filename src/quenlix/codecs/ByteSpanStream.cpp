/*
 * Serves reads from a block of memory, with a position that Read advances and Seek keeps between 0
 * and the size.
 */
#include "quenlix/codecs/ByteSpanStream.h"

#include <algorithm>
#include <cstring>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

int32_t TByteSpanStream::Read(void* Buffer, int32_t Count) {
    const int64_t size = Size();
    if (Count <= 0 || FPosition >= size) return 0;
    // Near the end a read is short: 10 bytes asked for with 4 left returns 4, and the next returns
    // 0.
    const int64_t n = std::min<int64_t>(Count, size - FPosition);
    std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return static_cast<int32_t>(n);
}

int32_t TByteSpanStream::Write(const void*, int32_t) { throw EWriteError("Stream write error: the stream is read only"); }

int64_t TByteSpanStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent) base = FPosition;
    else if (Origin == TSeekOrigin::soEnd) base = Size();
    // In a stream of 100 bytes, -10 from the end gives 90 and +10 stays at 100.
    FPosition = std::clamp<int64_t>(base + Offset, 0, Size());
    return FPosition;
}

}  // namespace quenlix
