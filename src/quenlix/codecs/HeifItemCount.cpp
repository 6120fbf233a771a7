#include "quenlix/codecs/HeifItemCount.h"

namespace quenlix {

namespace {

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Count bytes at Offset of the stream; false when they are not all there.
bool ReadAt(TStream& Stream, int64_t Offset, uint8_t* Out, int32_t Count) {
    if (Stream.Seek(Offset, TSeekOrigin::soBeginning) != Offset) return false;
    while (Count > 0) {
        const int32_t got = Stream.Read(Out, Count);
        if (got <= 0) return false;
        Out += got;
        Count -= got;
    }
    return true;
}

// A box's payload, as offsets in the stream.
struct TBoxPayload {
    int64_t Begin = 0;
    int64_t Size = 0;
};

// The payload of the first box of Type among the boxes in [Begin, End), found
// by their headers alone; false when there is none. 64-bit sizes and "to the
// end" are followed.
bool FindBox(TStream& Stream, int64_t Begin, int64_t End, const char* Type, TBoxPayload& Payload) {
    int64_t at = Begin;
    while (End - at >= 8) {
        uint8_t header[16];
        if (!ReadAt(Stream, at, header, 8)) return false;
        uint64_t length = Big32(header);
        int64_t headerSize = 8;
        if (length == 1) {
            if (End - at < 16 || !ReadAt(Stream, at + 8, header + 8, 8)) return false;
            length = uint64_t(Big32(header + 8)) << 32 | Big32(header + 12);
            headerSize = 16;
        } else if (length == 0) {
            length = uint64_t(End - at);
        }
        if (length < uint64_t(headerSize) || length > uint64_t(End - at)) return false;
        const uint8_t* type = header + 4;
        if (type[0] == uint8_t(Type[0]) && type[1] == uint8_t(Type[1]) && type[2] == uint8_t(Type[2]) &&
            type[3] == uint8_t(Type[3])) {
            Payload = {at + headerSize, int64_t(length) - headerSize};
            return true;
        }
        at += int64_t(length);
    }
    return false;
}

uint32_t CountItems(TStream& Stream, int64_t Start) {
    const int64_t end = Stream.Size();
    TBoxPayload meta, iinf;
    if (!FindBox(Stream, Start, end, "meta", meta) || meta.Size < 4) return 0;
    // meta is a full box: version and flags first.
    if (!FindBox(Stream, meta.Begin + 4, meta.Begin + meta.Size, "iinf", iinf) || iinf.Size < 6) return 0;
    // iinf is a full box too; its count is 16 bits in version 0, else 32.
    uint8_t head[8];
    if (!ReadAt(Stream, iinf.Begin, head, iinf.Size >= 8 ? 8 : 6)) return 0;
    if (head[0] == 0) return uint32_t(head[4]) << 8 | head[5];
    return iinf.Size >= 8 ? Big32(head + 4) : 0;
}

}  // namespace

uint32_t HeifItemCount(TStream& Stream) {
    const int64_t start = Stream.Position();
    const uint32_t count = CountItems(Stream, start);
    Stream.SetPosition(start);
    return count;
}

}  // namespace quenlix
