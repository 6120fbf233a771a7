#pragma once
#include <quenlix/QuenlixExport.h>

namespace quenlix {

// The library's version. The three numbers below are the only place it is
// written: the build reads them for the package files and the shared library's
// SONAME, so a header, a library and a package can never disagree.

#define QUENLIX_VERSION_MAJOR 1
#define QUENLIX_VERSION_MINOR 0
#define QUENLIX_VERSION_PATCH 0

#define QUENLIX_VERSION_TEXT_(x) #x
#define QUENLIX_VERSION_TEXT(x) QUENLIX_VERSION_TEXT_(x)
/// The version the including program was compiled against, as "1.0.0".
#define QUENLIX_VERSION_STRING                                  \
    QUENLIX_VERSION_TEXT(QUENLIX_VERSION_MAJOR)                 \
    "." QUENLIX_VERSION_TEXT(QUENLIX_VERSION_MINOR) "." QUENLIX_VERSION_TEXT(QUENLIX_VERSION_PATCH)

/// The version of the library the program runs with, as "1.0.0". Differs from
/// QUENLIX_VERSION_STRING when a program meets another build of the shared library.
QUENLIX_EXPORT const char* QuenlixVersion();

}  // namespace quenlix
