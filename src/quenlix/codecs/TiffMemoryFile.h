#pragma once
// TTiffMemoryFile: a TIFF file held in memory and opened through libtiff's
// client procedures (libtiff seeks back and forth, which a stream cannot always
// do). libtiff's errors and warnings go to this object, not to standard error:
// the last error's text is kept for the exception that reports it.
#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>

namespace quenlix {

class TTiffMemoryFile {
public:
    enum class TMode { Read, Write };
    // Read: over Bytes; Write: into an empty buffer (Bytes()).
    TTiffMemoryFile(std::vector<uint8_t> Bytes, TMode Mode);
    ~TTiffMemoryFile();
    TTiffMemoryFile(const TTiffMemoryFile&) = delete;
    TTiffMemoryFile& operator=(const TTiffMemoryFile&) = delete;

    TIFF* Tiff() const { return FTiff; }
    // Flushes and closes the file (writing), so Bytes() holds all of it.
    void Close();
    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    // The last error libtiff reported, or a general text.
    std::string Error() const { return FError.empty() ? "unknown error" : FError; }

private:
    static tmsize_t ReadProc(thandle_t Handle, void* Buffer, tmsize_t Size);
    static tmsize_t WriteProc(thandle_t Handle, void* Buffer, tmsize_t Size);
    static toff_t SeekProc(thandle_t Handle, toff_t Offset, int Whence);
    static int CloseProc(thandle_t Handle);
    static toff_t SizeProc(thandle_t Handle);
    static int MapProc(thandle_t Handle, void** Base, toff_t* Size);
    static void UnmapProc(thandle_t Handle, void* Base, toff_t Size);
    static int ErrorHandler(TIFF* Tiff, void* User, const char* Module, const char* Format, va_list Args);
    static int WarningHandler(TIFF* Tiff, void* User, const char* Module, const char* Format, va_list Args);

    std::vector<uint8_t> FBytes;
    uint64_t FPosition = 0;
    bool FMapped = false;  // read mode: libtiff reads FBytes in place
    TIFF* FTiff = nullptr;
    std::string FError;
};

}  // namespace quenlix
