// The library's registration in a program of the framework alone (its own tests
// and fuzz targets): the registries hold the framework's own classes and
// formats, and the controls' classes arrive through Application->Initialize().
// A program that links the control library gets that library's registration
// instead.
#include "quenlix/framework/classes/LibraryRegistration.h"

namespace quenlix {

void RegisterLibraryClasses() {}

}  // namespace quenlix
