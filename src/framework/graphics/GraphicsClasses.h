#pragma once

namespace quenlix {

// Registers what the graphics layer adds to the form reader: the colour names.
// Idempotent; RegisterControlClasses calls it first.
void RegisterGraphicsClasses();

}  // namespace quenlix
