#include "quenlix/Version.h"

const char* QuenlixVersion() { return QUENLIX_VERSION_STRING; }
