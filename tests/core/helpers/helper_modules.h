// The tiny modules of the helper tests, in a folder only this executable searches.
#pragma once

#include "krs_win.h"

#include "windows.h"

#include <string>

namespace krs::test {

inline HMODULE loadHelperModule(const wchar_t* name) {
    const std::string dir = KRS_HELPER_MODULE_DIR;
    KrsWinAddModuleDirectory(std::wstring(dir.begin(), dir.end()));
    return LoadLibraryW(name);
}

} // namespace krs::test
