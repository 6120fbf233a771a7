/*
 * Lets libheif pull a file out of a TStream through C callbacks, each of which gets the reader
 * object back as its user pointer. libheif's positions count from FStart, so the callbacks
 * translate them to and from stream positions. Exceptions are caught in the callbacks and parked
 * in FError, so the caller has to call Rethrow() once libheif returns.
 */
#include "quenlix/codecs/HeifStreamReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "quenlix/framework/classes/Exceptions.h"

#include "quenlix/codecs/HeifLibrary.h"

namespace quenlix {

namespace {

heif_reader_grow_status WaitForFileSize(int64_t Target, void* Self) {
    // The file does not grow: libheif only asks whether Target is within it.
    return Target <= static_cast<THeifStreamReader*>(Self)->Size() ? heif_reader_grow_status_size_reached
                                                                   : heif_reader_grow_status_size_beyond_eof;
}

}  // namespace

// FSize is computed from FStart, so FStart must stay declared before it. A stream positioned
// beyond its end gives size 0, not a negative one.
THeifStreamReader::THeifStreamReader(TStream& Stream)
    : FStream(Stream), FStart(Stream.Position()), FSize(std::max<int64_t>(0, Stream.Size() - FStart)) {}

const heif_reader& THeifStreamReader::Callbacks() {
    static const heif_reader callbacks = {1, &THeifStreamReader::Position, &THeifStreamReader::Read,
                                          &THeifStreamReader::Seek, &WaitForFileSize};
    return callbacks;
}

void THeifStreamReader::Rethrow() const {
    if (FError) std::rethrow_exception(FError);
}

void THeifStreamReader::Fail(std::exception_ptr Error) {
    // The first error is kept, since later ones may only follow from it.
    if (!FError) FError = std::move(Error);
}

int64_t THeifStreamReader::Position(void* Self) {
    auto& reader = *static_cast<THeifStreamReader*>(Self);
    try {
        return reader.FStream.Position() - reader.FStart;
    } catch (...) {
        reader.Fail(std::current_exception());
        return 0;
    }
}

int THeifStreamReader::Read(void* Data, size_t Size, void* Self) {
    auto& reader = *static_cast<THeifStreamReader*>(Self);
    auto* out = static_cast<uint8_t*>(Data);
    try {
        // TStream reads at most 2 GB at a time.
        while (Size > 0 && !reader.FError) {
            const auto count = static_cast<int32_t>(std::min<size_t>(Size, std::numeric_limits<int32_t>::max()));
            const int32_t got = reader.FStream.Read(out, count);
            // Without this exit, a stream at its end would keep the loop running forever.
            if (got <= 0) {
                reader.Fail(std::make_exception_ptr(EReadError("Stream read error: the file ended early")));
                break;
            }
            out += got;
            Size -= static_cast<size_t>(got);
        }
    } catch (...) {
        reader.Fail(std::current_exception());
    }
    // If 60 of 100 bytes arrived, out has moved on by 60 and the last 40 are cleared. After an
    // earlier error the loop is skipped and the whole buffer is zeroed.
    if (Size > 0) std::memset(out, 0, Size);
    return 0;
}

int THeifStreamReader::Seek(int64_t Position, void* Self) {
    auto& reader = *static_cast<THeifStreamReader*>(Self);
    // libheif checks positions against the size (WaitForFileSize) first.
    if (Position < 0 || Position > reader.FSize) return 1;
    try {
        if (reader.FStream.Seek(reader.FStart + Position, TSeekOrigin::soBeginning) != reader.FStart + Position)
            reader.Fail(std::make_exception_ptr(EReadError("Stream read error: cannot seek in the file")));
    } catch (...) {
        reader.Fail(std::current_exception());
    }
    // A failed stream seek also returns 0; FError then keeps Read from using the wrong position.
    return 0;
}

}  // namespace quenlix
