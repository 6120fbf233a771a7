#pragma once
// A little-endian EXIF block in TIFF form, written front to back by hand: the
// fixtures that lay out a camera's or a hostile file's directories byte by byte.
#include <cstdint>
#include <string>
#include <vector>

class TTiffBlockWriter {
public:
    // "II", 42 and the first directory at offset 8.
    TTiffBlockWriter() : B{'I', 'I', 42, 0, 8, 0, 0, 0} {}
    uint32_t Here() const { return static_cast<uint32_t>(B.size()); }
    void U16(uint32_t V) {
        B.push_back(static_cast<uint8_t>(V));
        B.push_back(static_cast<uint8_t>(V >> 8));
    }
    void U32(uint32_t V) {
        U16(V & 0xFFFF);
        U16(V >> 16);
    }
    // One 12-byte directory entry.
    void Entry(uint16_t Tag, uint16_t Type, uint32_t Count, uint32_t Value) {
        U16(Tag);
        U16(Type);
        U32(Count);
        U32(Value);
    }
    void Fill(size_t Count, uint8_t Byte) { B.insert(B.end(), Count, Byte); }
    // S and its terminating zero.
    void Text(const char* S) { B.insert(B.end(), S, S + std::char_traits<char>::length(S) + 1); }
    std::vector<uint8_t> B;
};
