/*
 * Recognises, unwraps and builds APP1 contents by a fixed prefix, whose terminating zero counts as
 * part of it.
 */
#include "quenlix/metadata/XmpPacket.h"

#include <algorithm>
#include <cstring>

namespace quenlix {

namespace {
// The namespace with its terminating zero.
constexpr char Namespace[] = "http://ns.adobe.com/xap/1.0/";
constexpr size_t NamespaceSize = sizeof Namespace;
}  // namespace

bool TXmpPacket::MayBeApp1(const uint8_t* Data, size_t Size) {
    // Compares only the bytes at hand, so a short piece can pass here and still be refused by
    // FromApp1, which needs the whole prefix and at least one byte after it.
    const size_t n = std::min(Size, NamespaceSize);
    return Data != nullptr && n > 0 && std::memcmp(Data, Namespace, n) == 0;
}

std::vector<uint8_t> TXmpPacket::FromApp1(const uint8_t* Data, size_t Size) {
    if (Data == nullptr || Size <= NamespaceSize || std::memcmp(Data, Namespace, NamespaceSize) != 0) return {};
    return {Data + NamespaceSize, Data + Size};
}

std::vector<uint8_t> TXmpPacket::App1(const std::vector<uint8_t>& Packet) {
    std::vector<uint8_t> contents(NamespaceSize + Packet.size());
    std::memcpy(contents.data(), Namespace, NamespaceSize);
    std::copy(Packet.begin(), Packet.end(), contents.begin() + NamespaceSize);
    return contents;
}

}  // namespace quenlix
