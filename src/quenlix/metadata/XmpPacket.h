#pragma once
// The XMP packet in the containers that carry it: JPEG's APP1 segment starts
// with the namespace "http://ns.adobe.com/xap/1.0/" and a zero byte before the
// packet; PNG's iTXt chunk has the keyword "XML:com.adobe.xmp".
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenlix {

/// Finds and wraps the XMP packet in JPEG's APP1 segment.
class TXmpPacket {
public:
    static constexpr char PngKeyword[] = "XML:com.adobe.xmp";

    /// Whether the first bytes of an APP1 segment (at least 12 of them when the
    /// segment has them) can be XMP's.
    static bool MayBeApp1(const uint8_t* Data, size_t Size);
    /// The packet of an APP1 segment's contents; empty when they are not XMP.
    static std::vector<uint8_t> FromApp1(const uint8_t* Data, size_t Size);
    /// The APP1 contents that carry Packet.
    static std::vector<uint8_t> App1(const std::vector<uint8_t>& Packet);
};

}  // namespace quenlix
