#pragma once
// THeifStreamReader: a stream given to libheif through its reader callbacks,
// so a HEIF file is read where it is (a file, a memory stream) instead of
// being copied whole into memory first: libheif reads the boxes, then only
// the coded data of the image it decodes. The file starts at the stream's
// position when the reader is made; the stream must allow seeking.
//
// The stream's exceptions never cross libheif, and neither do failed reads:
// libheif 1.15 asserts that a read of coded data succeeds (the process would
// end). A read or seek that fails, or a stream shorter than it was, is kept
// (Rethrow() raises it after each libheif call) and libheif is given zeros
// from then on, whose result is never used.
#include <cstdint>
#include <exception>

#include "quenlix/framework/classes/Stream.h"

struct heif_reader;

namespace quenlix {

class THeifStreamReader {
public:
    explicit THeifStreamReader(TStream& Stream);
    THeifStreamReader(const THeifStreamReader&) = delete;
    THeifStreamReader& operator=(const THeifStreamReader&) = delete;

    // The callbacks; this object is their user data.
    static const heif_reader& Callbacks();
    // The length of the file, from the start position to the stream's end.
    int64_t Size() const { return FSize; }
    // Raises the exception a read or seek of the stream gave (EReadError for
    // a stream that ended early), if any.
    void Rethrow() const;

private:
    static int64_t Position(void* Self);
    static int Read(void* Data, size_t Size, void* Self);
    static int Seek(int64_t Position, void* Self);
    void Fail(std::exception_ptr Error);

    TStream& FStream;
    int64_t FStart;
    int64_t FSize;
    std::exception_ptr FError;
};

}  // namespace quenlix
