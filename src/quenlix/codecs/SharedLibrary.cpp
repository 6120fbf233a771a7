/*
 * Failures are kept as text rather than thrown. The loader's message is copied at once, since
 * dlerror's text does not last, and Symbol on an unopened library returns null without replacing
 * it.
 */
#include "quenlix/codecs/SharedLibrary.h"

#include <dlfcn.h>

namespace quenlix {

TSharedLibrary::TSharedLibrary(const char* SoName) {
    // Local: the codecs' symbols never stand in for anybody else's.
    FHandle = dlopen(SoName, RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        const char* message = dlerror();
        FError = message != nullptr ? message : std::string(SoName) + ": cannot be loaded";
    }
}

void* TSharedLibrary::Symbol(const char* Name) {
    if (FHandle == nullptr) return nullptr;
    dlerror();
    void* address = dlsym(FHandle, Name);
    if (address == nullptr) FError = std::string(Name) + " is missing from the library";
    return address;
}

}  // namespace quenlix
