#include "framework/graphics/GraphicsClasses.h"

#include "framework/graphics/Color.h"
#include "framework/classes/Properties.h"

void RegisterGraphicsClasses() { RegisterColorIdents(&IdentToColor); }
