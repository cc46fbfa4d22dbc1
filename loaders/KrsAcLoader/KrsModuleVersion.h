// The version information of a module, exported by the platform loader for the platform's products.
// Versions are 64-bit values, most significant word first: major, minor, build, revision.
#pragma once

#include "windows.h"

#define KRS_LOADER_EXPORT extern "C" __attribute__((visibility("default")))

// `moduleOrPath` is a module handle, or, when no module file name can be had for it, a file path (a
// readable text of at most 1024 characters); null means the loader itself. Fills what is asked for
// (each output may be null): the file version, the product version and the file date. 0, or E_FAIL
// when there is no version information (or no such module or file).
KRS_LOADER_EXPORT HRESULT krsGetModuleVersionInfo(const void* moduleOrPath, uint64_t* fileVersion,
                                                  uint64_t* productVersion, SYSTEMTIME* fileDate);
// which 1: the file version; 2: the product version; any other: the value E_INVALIDARG. 0 when the
// version cannot be read.
KRS_LOADER_EXPORT uint64_t krsGetModuleVersion(HMODULE module, int which);
