/*
 * Registers IdentToColor as the function that turns colour names into colours.
 */
#include "quenlix/framework/graphics/GraphicsClasses.h"

#include "quenlix/framework/graphics/Color.h"
#include "quenlix/framework/classes/Properties.h"

namespace quenlix {

void RegisterGraphicsClasses() { RegisterColorIdents(&IdentToColor); }

}  // namespace quenlix
