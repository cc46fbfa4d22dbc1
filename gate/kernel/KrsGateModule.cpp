// The gate's library entry point and its module-wide state.
#include "kernel/KrsGateModule.h"

#include "host_ui_library.h"

#include <string>

KrsGateModule gGateModule;

namespace {

CStringW folderOf(HINSTANCE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off and 0 that the call failed; both leave the
    // file empty, and so the folder.
    const std::wstring file(path, length < MAX_PATH ? length : 0);
    const size_t backslash = file.rfind(L'\\');
    // The count includes the backslash: in C:\gate\a.dll it is found at 7, and 8 characters are
    // kept.
    return backslash == std::wstring::npos ? CStringW()
                                           : CStringW(file.c_str(), static_cast<int>(backslash + 1));
}

void processAttach(HINSTANCE module) {
    OutputDebugStringW(L"DIZEZOVUDED.DLL process attach\n");
    // A record that is already initialised is kept, so no second library object is made for it.
    if (!gGateModule.extension.bInitialized) {
        AfxInitExtensionModule(gGateModule.extension, module);
        gGateModule.library = new CDynLinkLibrary(gGateModule.extension);
    }
    InitAcUiDLL();
    gGateModule.folder = folderOf(module);
    gGateModule.instance = module;
}

void processDetach() {
    // Terminating the record also deletes the library object made for it.
    AfxTermExtensionModule(gGateModule.extension);
    // Only the pointer is cleared; a delete here would free the object twice.
    gGateModule.library = nullptr;
    OutputDebugStringW(L"DIZEZOVUDED.DLL process detach\n");
}

} // namespace

extern "C" BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        processAttach(module);
    else if (reason == DLL_PROCESS_DETACH)
        processDetach();
    return TRUE;
}
