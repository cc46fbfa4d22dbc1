// What both loaders do alike: find their own module and its folder, reach the host's dynamic linker
// through the system registry, name the modules they load by full path, and ask krcore for the
// platform application manager.
//
// A loader loads a module only by its full path in a folder it knows (its own, the platform's, the
// product's root): never by name through the module search path, never by making a folder current.
#pragma once

#include "IKrApplicationManager.h"
#include "host_api.h"
#include "windows.h"

#include <string>

// The module that holds the calling loader's code (the allocation base of one of its addresses).
HMODULE krsLoaderOwnModule();
// The file path of a module (Windows form), or empty.
std::wstring krsModulePath(HMODULE module);
// The path without its last component ("C:\a\b.arx" -> "C:\a"); empty when it has no backslash.
std::wstring krsFolderOf(const std::wstring& path);
// `folder` + "\" + `file`; empty when the folder is empty, so that nothing is looked for elsewhere.
std::wstring krsPathIn(const std::wstring& folder, const wchar_t* file);
// The host's dynamic linker: the system registry's "DynamicLinker" when it is one, else null.
AcRxDynamicLinker* krsDynamicLinker();
// krcore: the one loaded in the process, else the one in `folder`; null when neither is there.
HMODULE krsCoreModule(const std::wstring& folder);
// krcore's krsGetApplicationManager (export 628): the platform application manager, or null.
IKrApplicationManager* krsApplicationManager(HMODULE core);
