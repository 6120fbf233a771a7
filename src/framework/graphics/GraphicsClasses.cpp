/*
 * Gives the property code IdentToColor as its lookup for colour names.
 */
#include "framework/graphics/GraphicsClasses.h"

#include "framework/graphics/Color.h"
#include "framework/classes/Properties.h"

namespace quenlix {

void RegisterGraphicsClasses() { RegisterColorIdents(&IdentToColor); }

}  // namespace quenlix
