/*
 * Each call looks its export up afresh among the modules already in the process and keeps no
 * handle or pointer, so a module loaded later is found by the next call.
 */
#include "KRSTypes/KrsOptionalModules.h"

#include "windows.h"

namespace {

// The export of a module that is already loaded; null when either is missing.
FARPROC loadedExport(const wchar_t* module, const char* name) {
    // GetModuleHandleW adds no reference, so the handle is used at once and not stored.
    HMODULE handle = GetModuleHandleW(module);
    return handle ? GetProcAddress(handle, name) : nullptr;
}

} // namespace

void krsCallCloseBrowser() {
    using CloseBrowserFn = void (*)();
    if (FARPROC fn = loadedExport(L"KRSBrowser.dll", "CloseBrowser"))
        reinterpret_cast<CloseBrowserFn>(fn)();
}

int krsCallRegisterStdFunction(const wchar_t* functionName, const wchar_t* exportName,
                               const wchar_t* moduleName) {
    using RegisterStdFunctionFn = int (*)(const wchar_t*, const wchar_t*, const wchar_t*);
    if (FARPROC fn = loadedExport(L"krsparser.dll", "RegisterStdFunction"))
        return reinterpret_cast<RegisterStdFunctionFn>(fn)(functionName, exportName, moduleName);
    return 0;
}
