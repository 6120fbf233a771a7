#pragma once
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// The control library's registration: the framework's classes, the picture
/// formats the library was built with with TPicture, and TQuenlix with the
/// form reader. A program need not call it: the registries run it on their
/// first use. Calling it runs it now if it has not run yet; any number of
/// calls, from any thread, register once.
QUENLIX_EXPORT void RegisterQuenlixClasses();

}  // namespace quenlix
