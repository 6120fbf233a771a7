#include "quenlix/jpeg/JpegFile.h"

#include <new>

namespace quenlix {

namespace {
// Large enough that the system calls cost nothing beside the decode, small
// enough to stay in the second-level cache while libjpeg copies it out.
constexpr size_t ReadBuffer = size_t{256} << 10;
}  // namespace

TJpegFile::TJpegFile(const std::string& FileName) : FFile(std::fopen(FileName.c_str(), "rb")) {
    if (!FFile) return;
    // The C library takes a size only with a buffer it is given.
    FBuffer.reset(new (std::nothrow) char[ReadBuffer]);
    if (FBuffer) std::setvbuf(FFile.get(), FBuffer.get(), _IOFBF, ReadBuffer);
}

}  // namespace quenlix
