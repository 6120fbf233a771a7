#include "quenlix/codecs/DeflateStrip.h"

#include <algorithm>
#include <climits>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

namespace {

constexpr int WindowBits = 15;
constexpr size_t Window = size_t{1} << WindowBits;

[[noreturn]] void Fail(int Result, const z_stream& Stream) {
    if (Result == Z_MEM_ERROR) throw EOutOfMemory("Out of memory for compressing picture data");
    throw EInvalidGraphic(std::string("Cannot compress picture data: ") +
                          (Stream.msg != nullptr ? Stream.msg : zError(Result)));
}

}  // namespace

TDeflateStrip::TDeflateStrip(int Level, int Strategy) {
    // Negative window bits: raw deflate, no header or checksum of its own.
    const int result = deflateInit2(&FStream, Level, Z_DEFLATED, -WindowBits, 8, Strategy);
    if (result != Z_OK) Fail(result, FStream);
}

TDeflateStrip::~TDeflateStrip() { deflateEnd(&FStream); }

void TDeflateStrip::Compress(const uint8_t* Dictionary, size_t DictionaryLength, const uint8_t* Data, size_t Length,
                             bool Last, std::vector<uint8_t>& Out) {
    int result = deflateReset(&FStream);
    if (result != Z_OK) Fail(result, FStream);
    if (DictionaryLength > Window) {
        Dictionary += DictionaryLength - Window;
        DictionaryLength = Window;
    }
    if (DictionaryLength > 0) {
        result = deflateSetDictionary(&FStream, Dictionary, static_cast<uInt>(DictionaryLength));
        if (result != Z_OK) Fail(result, FStream);
    }
    size_t written = Out.size();
    Out.resize(written + deflateBound(&FStream, static_cast<uLong>(Length)) + 16);
    size_t left = Length;
    FStream.next_in = const_cast<Bytef*>(Data);
    for (;;) {
        // zlib counts in 32 bits: a longer piece goes in slices, the flush with the last.
        if (FStream.avail_in == 0 && left > 0) {
            FStream.avail_in = static_cast<uInt>(std::min<size_t>(left, UINT_MAX));
            left -= FStream.avail_in;
        }
        if (written == Out.size()) Out.resize(written + Window);
        const size_t room = std::min<size_t>(Out.size() - written, UINT_MAX);
        FStream.next_out = Out.data() + written;
        FStream.avail_out = static_cast<uInt>(room);
        const int flush = left > 0 ? Z_NO_FLUSH : Last ? Z_FINISH : Z_SYNC_FLUSH;
        result = deflate(&FStream, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) Fail(result, FStream);
        written += room - FStream.avail_out;
        if (result == Z_STREAM_END) break;
        // A sync flush is complete when it leaves output room unused.
        if (flush == Z_SYNC_FLUSH && FStream.avail_in == 0 && FStream.avail_out != 0) break;
        if (result == Z_BUF_ERROR && FStream.avail_out != 0) Fail(result, FStream);
    }
    Out.resize(written);
}

void TDeflateStrip::AppendHeader(int Level, int Strategy, std::vector<uint8_t>& Out) {
    // As deflate writes it: method 8 with a 32 KB window, then the level's
    // two-bit class and the check bits that make the pair a multiple of 31.
    if (Level == Z_DEFAULT_COMPRESSION) Level = 6;
    const unsigned levelClass = Strategy >= Z_HUFFMAN_ONLY || Level < 2 ? 0 : Level < 6 ? 1 : Level == 6 ? 2 : 3;
    unsigned header = (Z_DEFLATED + ((WindowBits - 8) << 4)) << 8 | levelClass << 6;
    header += 31 - header % 31;
    Out.push_back(static_cast<uint8_t>(header >> 8));
    Out.push_back(static_cast<uint8_t>(header & 0xff));
}

}  // namespace quenlix
