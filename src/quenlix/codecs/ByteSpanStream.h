#pragma once
// TByteSpanStream: a read-only stream over bytes held elsewhere, which must
// outlive it; writing raises EWriteError.
#include <cstdint>
#include <span>

#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

class TByteSpanStream : public TStream {
public:
    explicit TByteSpanStream(std::span<const uint8_t> Bytes) : FBytes(Bytes) {}

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }

private:
    std::span<const uint8_t> FBytes;
    int64_t FPosition = 0;
};

}  // namespace quenlix
