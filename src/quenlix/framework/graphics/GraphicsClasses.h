#pragma once
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// Registers what the graphics layer adds to the form reader: the colour names.
/// Idempotent; RegisterControlClasses calls it first.
QUENLIX_EXPORT void RegisterGraphicsClasses();

}  // namespace quenlix
