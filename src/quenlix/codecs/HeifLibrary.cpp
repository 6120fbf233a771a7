/*
 * Opens libheif at run time and fills a table with its function pointers, which Heif() hands out
 * for the rest of the process.
 */
#include "quenlix/codecs/HeifLibrary.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/SharedLibrary.h"

namespace quenlix {

namespace {

// The table, or the loader's message when the library or a function is missing.
struct TLoadedHeif {
    THeifLibrary Functions;
    std::string Error;
};

TLoadedHeif Load() {
    TLoadedHeif loaded;
    // Static, so the library outlives this call and the pointers taken from it stay valid.
    static TSharedLibrary library(QUENLIX_LIBHEIF_SONAME);
    bool complete = library.Loaded();
// After one failure the && stops all further lookups.
#define QUENLIX_HEIF_LOAD(Name) complete = complete && LoadSymbol(library, loaded.Functions.Name, #Name);
    QUENLIX_HEIF_FUNCTIONS(QUENLIX_HEIF_LOAD)
#undef QUENLIX_HEIF_LOAD
    if (!complete) loaded.Error = library.Error();
    return loaded;
}

}  // namespace

const THeifLibrary& Heif() {
    // A failed load is remembered too: later calls raise again without retrying.
    static const TLoadedHeif loaded = Load();
    if (!loaded.Error.empty())
        throw EInvalidGraphic("HEIF and AVIF pictures need " QUENLIX_LIBHEIF_SONAME ": " + loaded.Error);
    return loaded.Functions;
}

}  // namespace quenlix
