#pragma once
// Streams: a byte sequence read and written through two virtual operations that
// report how many bytes they moved. ReadBuffer and WriteBuffer raise on a short count.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

/// A sequence of bytes read, written and positioned through three virtual operations.
class QUENLIX_EXPORT TStream : public TObject {
public:
    /// Returns the number of bytes read (0 or less: nothing).
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    /// Returns the number of bytes written (0 or less: nothing).
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    /// Moves the position by Offset from Origin; returns the new position.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    /// The current position.
    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    /// Moves to Value bytes from the start.
    void SetPosition(int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
    /// The length in bytes (by seeking to the end and back).
    virtual int64_t Size();

    void ReadBuffer(void* Buffer, int64_t Count);         ///< EReadError when short
    void WriteBuffer(const void* Buffer, int64_t Count);  ///< EWriteError when short
    /// Copies Count bytes from Source (all of it from its start when Count is 0).
    int64_t CopyFrom(TStream& Source, int64_t Count);
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

/// A stream over a file.
class QUENLIX_EXPORT TFileStream : public TStream {
public:
    /// Opens FileName; fmCreate creates or truncates it. Raises EFOpenError or EFCreateError.
    TFileStream(const std::string& FileName, unsigned Mode);
    /// Closes the file.
    ~TFileStream() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    /// The name the stream was opened with.
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    int FHandle = -1;
};

/// A stream over a byte vector in memory, which grows as it is written.
class QUENLIX_EXPORT TMemoryStream : public TStream {
public:
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }

    /// Sets the length (zero-filled when it grows); the position stays within it.
    void SetSize(int64_t NewSize);
    /// Empties the stream and moves to its start.
    void Clear();
    /// The bytes.
    uint8_t* Memory() { return FData.data(); }
    /// The bytes.
    const uint8_t* Memory() const { return FData.data(); }
    /// The bytes as a vector.
    const std::vector<uint8_t>& Bytes() const { return FData; }

    /// Replaces the contents with Stream's, from its start.
    void LoadFromStream(TStream& Stream);
    /// Replaces the contents with the file's.
    void LoadFromFile(const std::string& FileName);
    /// Writes the whole contents to Stream.
    void SaveToStream(TStream& Stream) const;
    /// Writes the whole contents to a file (created or truncated).
    void SaveToFile(const std::string& FileName) const;

private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

}  // namespace quenlix
