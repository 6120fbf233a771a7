#include "GraphicsClasses.h"

#include "Color.h"
#include "../classes/Properties.h"

void RegisterGraphicsClasses() { RegisterColorIdents(&IdentToColor); }
