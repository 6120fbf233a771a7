/*
 * Opens two shared libraries at run time, looks their functions up by name into one table, and
 * hands that same table to each caller or raises the loader's message.
 */
#include "quenlix/codecs/JxlLibrary.h"

#include <string>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/codecs/SharedLibrary.h"

namespace quenlix {

namespace {

// The table, or the loader's message when a library or a function is missing.
struct TLoadedJxl {
    TJxlLibrary Functions;
    std::string Error;
};

TLoadedJxl Load() {
    TLoadedJxl loaded;
    // The pointers put in the table are used long after this call, so the library objects are
    // static and outlive it.
    static TSharedLibrary library(QUENLIX_LIBJXL_SONAME);
    static TSharedLibrary threads(QUENLIX_LIBJXL_THREADS_SONAME);
    bool complete = library.Loaded();
// The && stops the lookups at the first missing function; the pointers after it stay null.
#define QUENLIX_JXL_LOAD(Name) complete = complete && LoadSymbol(library, loaded.Functions.Name, #Name);
    QUENLIX_JXL_FUNCTIONS(QUENLIX_JXL_LOAD)
#undef QUENLIX_JXL_LOAD
    if (!complete) {
        loaded.Error = library.Error();
        return loaded;
    }
    complete = threads.Loaded();
#define QUENLIX_JXL_LOAD(Name) complete = complete && LoadSymbol(threads, loaded.Functions.Name, #Name);
    QUENLIX_JXL_THREADS_FUNCTIONS(QUENLIX_JXL_LOAD)
#undef QUENLIX_JXL_LOAD
    if (!complete) loaded.Error = threads.Error();
    return loaded;
}

}  // namespace

const TJxlLibrary& Jxl() {
    // A failed load is kept as well: later calls raise the same message without trying again.
    static const TLoadedJxl loaded = Load();
    if (!loaded.Error.empty())
        throw EInvalidGraphic("JPEG XL pictures need " QUENLIX_LIBJXL_SONAME " and " QUENLIX_LIBJXL_THREADS_SONAME ": " +
                              loaded.Error);
    return loaded.Functions;
}

}  // namespace quenlix
