/*
 * Fills the function table on first use and hands out the same one afterwards. A failure is kept
 * as its message, so later calls raise again without another attempt.
 */
#include "quenlix/codecs/TiffLibrary.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/SharedLibrary.h"

namespace quenlix {

namespace {

// The table, or the loader's message when the library or a function is missing.
struct TLoadedTiff {
    TTiffLibrary Functions;
    std::string Error;
};

TLoadedTiff Load() {
    TLoadedTiff loaded;
    static TSharedLibrary library(QUENLIX_LIBTIFF_SONAME);
    bool complete = library.Loaded();
// Once a function is missing, the lookups after it are skipped, so the library's error still names
// the first one.
#define QUENLIX_TIFF_LOAD(Name) complete = complete && LoadSymbol(library, loaded.Functions.Name, #Name);
    QUENLIX_TIFF_FUNCTIONS(QUENLIX_TIFF_LOAD)
#undef QUENLIX_TIFF_LOAD
    if (!complete) loaded.Error = library.Error();
    return loaded;
}

}  // namespace

const TTiffLibrary& LibTiff() {
    static const TLoadedTiff loaded = Load();
    if (!loaded.Error.empty())
        throw EInvalidGraphic("TIFF pictures need " QUENLIX_LIBTIFF_SONAME ": " + loaded.Error);
    return loaded.Functions;
}

}  // namespace quenlix
