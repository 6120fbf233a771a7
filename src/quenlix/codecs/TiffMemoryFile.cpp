#include "quenlix/codecs/TiffMemoryFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/BitmapImage.h"
#include "quenlix/framework/graphics/PictureLimits.h"
#include "quenlix/codecs/TiffBlockLimit.h"
#include "quenlix/codecs/TiffLibrary.h"

namespace quenlix {

TTiffMemoryFile::TTiffMemoryFile(std::vector<uint8_t> Bytes, TMode Mode) : FBytes(std::move(Bytes)) {
    TIFFOpenOptions* options = LibTiff().TIFFOpenOptionsAlloc();
    if (!options) throw EOutOfMemory("Out of memory for a TIFF file");
    LibTiff().TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorHandler, this);
    LibTiff().TIFFOpenOptionsSetWarningHandlerExtR(options, WarningHandler, this);
    // libtiff reads its cap only here, so it comes from the limits in force now.
    LibTiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options, TiffAllocationCap());
    // Read mode maps the bytes (MapProc hands libtiff the buffer itself): without
    // a mapping, libtiff refuses uncompressed tiles of sizes other than 1024-byte
    // multiples.
    FMapped = Mode == TMode::Read;
    FTiff = LibTiff().TIFFClientOpenExt("memory", Mode == TMode::Read ? "r" : "w", this, ReadProc, WriteProc, SeekProc,
                              CloseProc, SizeProc, MapProc, UnmapProc, options);
    LibTiff().TIFFOpenOptionsFree(options);
    if (!FTiff)
        throw EInvalidGraphic(std::string(Mode == TMode::Read ? "Invalid TIFF file: " : "Cannot write TIFF file: ") +
                              Error());
}

TTiffMemoryFile::~TTiffMemoryFile() {
    if (FTiff) LibTiff().TIFFCleanup(FTiff);
}

void TTiffMemoryFile::Close() {
    if (!FTiff) return;
    TIFF* tiff = FTiff;
    FTiff = nullptr;
    LibTiff().TIFFClose(tiff);
}

tmsize_t TTiffMemoryFile::ReadProc(thandle_t Handle, void* Buffer, tmsize_t Size) {
    auto* file = static_cast<TTiffMemoryFile*>(Handle);
    if (Size < 0 || file->FPosition >= file->FBytes.size()) return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(Size), file->FBytes.size() - file->FPosition);
    std::memcpy(Buffer, file->FBytes.data() + file->FPosition, n);
    file->FPosition += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t TTiffMemoryFile::WriteProc(thandle_t Handle, void* Buffer, tmsize_t Size) {
    auto* file = static_cast<TTiffMemoryFile*>(Handle);
    if (Size < 0) return -1;
    const uint64_t end = file->FPosition + static_cast<uint64_t>(Size);
    try {
        if (end > file->FBytes.size()) file->FBytes.resize(end);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(file->FBytes.data() + file->FPosition, Buffer, static_cast<size_t>(Size));
    file->FPosition = end;
    return Size;
}

toff_t TTiffMemoryFile::SeekProc(thandle_t Handle, toff_t Offset, int Whence) {
    auto* file = static_cast<TTiffMemoryFile*>(Handle);
    uint64_t base = 0;
    if (Whence == SEEK_CUR) base = file->FPosition;
    else if (Whence == SEEK_END) base = file->FBytes.size();
    file->FPosition = base + Offset;
    return file->FPosition;
}

int TTiffMemoryFile::CloseProc(thandle_t) { return 0; }

toff_t TTiffMemoryFile::SizeProc(thandle_t Handle) { return static_cast<TTiffMemoryFile*>(Handle)->FBytes.size(); }

// The bytes do not change while a file is read, so they are their own mapping.
int TTiffMemoryFile::MapProc(thandle_t Handle, void** Base, toff_t* Size) {
    auto* file = static_cast<TTiffMemoryFile*>(Handle);
    if (!file->FMapped || file->FBytes.empty()) return 0;
    *Base = file->FBytes.data();
    *Size = file->FBytes.size();
    return 1;
}
void TTiffMemoryFile::UnmapProc(thandle_t, void*, toff_t) {}

int TTiffMemoryFile::ErrorHandler(TIFF*, void* User, const char*, const char* Format, va_list Args) {
    // The last error: libtiff also reports problems it goes on past (a bad tag
    // value), and the one that stops a read comes after them.
    auto* file = static_cast<TTiffMemoryFile*>(User);
    char text[256];
    std::vsnprintf(text, sizeof text, Format, Args);
    file->FError = text;
    return 1;  // handled: nothing goes to standard error
}

int TTiffMemoryFile::WarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace quenlix
