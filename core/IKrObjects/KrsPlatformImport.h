// Functions of the platform's shared libraries that the interfaces' header code calls: the types
// library (KrTyp) and the controls library (RotnCtl) export them. The support library is compiled
// with hidden visibility into each module, so their declarations here carry default visibility:
// a module then binds them to the library that exports them.
#pragma once

#define KRS_PLATFORM_IMPORT __attribute__((visibility("default")))
