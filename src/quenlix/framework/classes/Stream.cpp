/*
 * Moves bytes through streams. The base class builds whole-buffer transfers, copying and size
 * queries on the Read, Write and Seek of the concrete stream, and turns a short transfer into an
 * exception. The file stream maps those three onto a POSIX descriptor, and the memory stream onto
 * a byte buffer with a position that may lie past its end. Loading and saving a memory stream
 * joins the two.
 */
#include "quenlix/framework/classes/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

// Finds the size by seeking to the end, then puts the position back: at 10 in a 100-byte stream it
// visits 100, returns to 10 and gives 100.
int64_t TStream::Size() {
    const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return end;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
    auto* p = static_cast<uint8_t*>(Buffer);
    while (Count > 0) {
        // Read takes a 32-bit count, so larger requests go in pieces of at most 1 GiB. A piece may
        // also come back short, and the loop then asks for the rest.
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(Count, 1 << 30));
        const int32_t got = Read(p, chunk);
        // Zero means the stream ended before Count bytes arrived, which is an error here, unlike
        // in Read.
        if (got <= 0) throw EReadError("Stream read error");
        p += got;
        Count -= got;
    }
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
    const auto* p = static_cast<const uint8_t*>(Buffer);
    while (Count > 0) {
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(Count, 1 << 30));
        // Cleared first so that a failing Write that sets no errno isn't reported with the reason
        // of some earlier call.
        errno = 0;
        const int32_t put = Write(p, chunk);
        if (put <= 0) {
            // A file's write says why it failed ("No space left on device").
            const int error = errno;
            throw EWriteError(put < 0 && error != 0 ? std::string("Stream write error: ") + std::strerror(error)
                                                    : std::string("Stream write error"));
        }
        p += put;
        Count -= put;
    }
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    // A Count of 0 copies the whole source from its start; a positive one copies from the source's
    // current position. An empty source then returns 0 without a write.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    const int64_t total = Count;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(Count, 64 * 1024)));
    while (Count > 0) {
        // With a 65536-byte buffer, 150000 bytes go as 65536, 65536 and 18928.
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(Count, static_cast<int64_t>(buffer.size())));
        Source.ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        Count -= chunk;
    }
    return total;
}

TFileStream::TFileStream(const std::string& FileName, unsigned Mode) : FFileName(FileName) {
    if (Mode == fmCreate) {
        FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
        return;
    }
    int flags = O_RDONLY;
    // The low two bits of Mode choose the access; a value that is neither write nor read-write
    // opens for reading.
    if ((Mode & 3) == fmOpenWrite) flags = O_WRONLY;
    if ((Mode & 3) == fmOpenReadWrite) flags = O_RDWR;
    FHandle = ::open(FileName.c_str(), flags | O_CLOEXEC);
    if (FHandle >= 0) {
        struct stat st{};
        // POSIX lets a directory be opened for reading, so it is turned away here. The descriptor
        // is closed by hand because a throwing constructor never runs the destructor, and errno is
        // set after close, which may change it, for the message below.
        if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(FHandle);
            FHandle = -1;
            errno = EISDIR;
        }
    }
    if (FHandle < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    ssize_t got;
    // A signal can interrupt the call before any byte is moved; that is retried, not reported as
    // an error.
    do got = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int32_t>(got);
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    ssize_t put;
    do put = ::write(FHandle, Buffer, static_cast<size_t>(Count));
    while (put < 0 && errno == EINTR);
    return put < 0 ? -1 : static_cast<int32_t>(put);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t pos = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
    // Seek accepts positions past the end, so this test also keeps the remaining length below from
    // going negative.
    if (Count <= 0 || FPosition >= Size()) return 0;
    const int64_t n = std::min<int64_t>(Count, Size() - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return static_cast<int32_t>(n);
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    // Writing past the end grows the buffer to fit: 3 bytes written at position 10 of a 4-byte
    // stream make it 13 bytes long.
    const int64_t end = FPosition + Count;
    if (end > Size()) FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent) base = FPosition;
    if (Origin == TSeekOrigin::soEnd) base = Size();
    const int64_t target = base + Offset;
    // A target before the start is refused and leaves the position as it was.
    if (target < 0) return -1;
    FPosition = target;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    // Size restores the position it finds, so rewinding first makes the read below start at the
    // first byte.
    Stream.SetPosition(0);
    const int64_t n = Stream.Size();
    FData.resize(static_cast<size_t>(n));
    Stream.ReadBuffer(FData.data(), n);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

// Writes the whole buffer whatever the current position, and leaves that position alone.
void TMemoryStream::SaveToStream(TStream& Stream) const {
    Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
    // An existing file is emptied as it is opened, before the first byte is written.
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}

}  // namespace quenlix
