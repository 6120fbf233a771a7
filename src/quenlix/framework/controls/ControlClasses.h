#pragma once
#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// Registers the framework's component classes with the form reader (forms,
/// labels, panels, paint boxes, scroll bars, buttons, menus, the open dialog),
/// after the graphics layer's colour names. Called once at the program's start
/// (TApplication::Initialize does); later calls do nothing.
QUENLIX_EXPORT void RegisterControlClasses();

}  // namespace quenlix
