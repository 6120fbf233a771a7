#pragma once
// TDeflateStrip: one piece of a zlib stream compressed apart from the pieces
// around it, as parallel gzip tools do. The piece is raw deflate data, primed
// with the (up to 32 KB of) bytes just before it in the stream so that it can
// refer back into them; it ends with a sync flush, on a byte boundary where the
// next piece can follow, or, for the last piece, with the final block. Pieces
// laid end to end, after a zlib header and before the Adler-32 of all the
// bytes, make one zlib stream.
//
// One object compresses one piece at a time and is reused for the next.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace quenlix {

class TDeflateStrip {
public:
    // zlib's level and strategy (Z_FILTERED, Z_DEFAULT_STRATEGY, ...), with a
    // 32 KB window and memory level 8. Raises EOutOfMemory if zlib cannot start.
    TDeflateStrip(int Level, int Strategy);
    ~TDeflateStrip();
    TDeflateStrip(const TDeflateStrip&) = delete;
    TDeflateStrip& operator=(const TDeflateStrip&) = delete;

    // Appends the compressed piece of Data to Out, after Dictionary (the bytes
    // before Data in the stream; only the last 32 KB count).
    void Compress(const uint8_t* Dictionary, size_t DictionaryLength, const uint8_t* Data, size_t Length,
                  bool Last, std::vector<uint8_t>& Out);

    // The two bytes zlib starts a stream of this level and strategy with, for a
    // 32 KB window and no preset dictionary.
    static void AppendHeader(int Level, int Strategy, std::vector<uint8_t>& Out);

private:
    z_stream FStream{};
};

}  // namespace quenlix
