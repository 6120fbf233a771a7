/*
 * Gives the version text compiled into the library, not the caller's.
 */
#include "quenlix/Version.h"

namespace quenlix {

const char* QuenlixVersion() { return QUENLIX_VERSION_STRING; }

}  // namespace quenlix
