#pragma once
// The library's registration without a set-up call. The registries (component
// classes for the form reader, picture formats) fill themselves on first use by
// calling EnsureLibraryRegistered, which runs RegisterLibraryClasses once.
//
// RegisterLibraryClasses is declared here, below every registry, and defined
// once per program by the top layer the program links: the control library
// defines it to register the framework's controls, its picture formats and its
// control. Because the registries call it, any use of a registry pulls its
// definition out of a static archive too, which a static initialiser would not.

namespace quenlix {

/// Registers everything the program's library holds with the registries. Not
/// called directly: EnsureLibraryRegistered runs it once per process.
void RegisterLibraryClasses();

/// Runs RegisterLibraryClasses the first time it is called, from whichever
/// thread comes first; calls from other threads meanwhile wait until it is done,
/// later calls return at once. A call from inside RegisterLibraryClasses (a
/// registration that reaches a registry) returns at once. When it throws, the
/// next call runs it again.
void EnsureLibraryRegistered();

}  // namespace quenlix
