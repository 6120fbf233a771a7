#pragma once
// Registers TQuenlix and its published properties with the class registry, so
// that the form-resource reader can build it (once; later calls do nothing).
void RegisterQuenlixClass();
