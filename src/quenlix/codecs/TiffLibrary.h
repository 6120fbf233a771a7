#pragma once
// libtiff's functions, from the library opened at the first TIFF picture read
// or written (see SharedLibrary.h): linked, it would bring zstd, xz, LERC,
// JBIG-KIT and libdeflate to every program's start.
#include <tiffio.h>

namespace quenlix {

// Every libtiff function the codec calls.
#define QUENLIX_TIFF_FUNCTIONS(F)                                                                                  \
    F(TIFFCleanup) F(TIFFClientOpenExt) F(TIFFClose) F(TIFFDefaultStripSize) F(TIFFGetField)                      \
    F(TIFFGetFieldDefaulted) F(TIFFIsTiled) F(TIFFOpenOptionsAlloc) F(TIFFOpenOptionsFree)                        \
    F(TIFFOpenOptionsSetErrorHandlerExtR) F(TIFFOpenOptionsSetMaxSingleMemAlloc)                                  \
    F(TIFFOpenOptionsSetWarningHandlerExtR) F(TIFFRGBAImageBegin) F(TIFFRGBAImageEnd) F(TIFFRGBAImageGet)         \
    F(TIFFRGBAImageOK) F(TIFFReadScanline) F(TIFFScanlineSize) F(TIFFSetField) F(TIFFStripSize64)                 \
    F(TIFFTileSize64) F(TIFFWriteDirectory) F(TIFFWriteScanline)

// One pointer per function, named as the function.
struct TTiffLibrary {
#define QUENLIX_TIFF_POINTER(Name) decltype(&::Name) Name = nullptr;
    QUENLIX_TIFF_FUNCTIONS(QUENLIX_TIFF_POINTER)
#undef QUENLIX_TIFF_POINTER
};

// libtiff, opened on the first call (once per process, whichever thread asks
// first). Raises EInvalidGraphic, saying why, when it cannot be opened.
const TTiffLibrary& LibTiff();

}  // namespace quenlix
