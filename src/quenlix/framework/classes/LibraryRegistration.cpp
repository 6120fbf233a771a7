#include "quenlix/framework/classes/LibraryRegistration.h"

#include <mutex>

#include "quenlix/framework/classes/ScopeExit.h"

namespace quenlix {

void EnsureLibraryRegistered() {
    static std::once_flag once;
    // Set on the thread that is registering: the registrations themselves reach
    // the registries, which call here again.
    thread_local bool registering = false;
    if (registering) return;
    std::call_once(once, [] {
        registering = true;
        const TScopeExit done([] { registering = false; });
        RegisterLibraryClasses();
    });
}

}  // namespace quenlix
