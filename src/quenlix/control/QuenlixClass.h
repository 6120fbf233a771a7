#pragma once
#include "QuenlixExport.h"

namespace quenlix {

/// The control library's start: registers TJPEGBitmap with the picture class for
/// "jpg" and TQuenlix with the form reader (after the framework's classes, its
/// parent among them). Programs call it once at their start, after
/// Application->Initialize() where they have one; later calls do nothing.
QUENLIX_EXPORT void RegisterQuenlixClasses();

}  // namespace quenlix
