// KrsAcLoader.arx: the host application module that brings the platform into AutoCAD. At the
// initialisation message it refuses to run beside another product's loader or a "krsacLoader.dbx" of
// another version, loads krcore from its own folder and registers its deferred start, which the
// platform calls once it is ready (KrsLoaderStart.cpp).
#include "KrsLoaderModule.h"
#include "KrsLoaderState.h"
#include "KrsModuleVersion.h"

#include "KRSTypes/KrsMem.h"
#include "mfc_extension.h"

namespace {

AFX_EXTENSION_MODULE gExtension;

// The loaders of the family's other products: none of them may run beside this one.
constexpr const wchar_t* kOtherLoaders[] = {L"OskaLoader.arx", L"RotanaLoader.arx", L"LotwiseAcadLoader.arx",
                                            L"LWLoader.arx"};

AcRx::AppRetCode initialise(void* applicationRecord) {
    if (AcRxDynamicLinker* linker = krsDynamicLinker()) {
        linker->unlockApplication(applicationRecord);
        linker->registerAppMDIAware(applicationRecord);
    }
    if (GetModuleHandleW(L"acad.exe") != GetModuleHandleW(nullptr)) {
        gKrsLoader.noUnload = true; // another host: nothing of the platform, and nothing to undo
        return AcRx::kRetOK;
    }
    for (const wchar_t* other : kOtherLoaders)
        if (GetModuleHandleW(other)) {
            acutPrintf(krsLoaderString(3).c_str(), kKrsLoaderName, other);
            return AcRx::kRetError;
        }
    HMODULE enabler = GetModuleHandleW(L"krsacLoader.dbx");
    if (enabler && krsGetModuleVersion(enabler, 2) != krsGetModuleVersion(nullptr, 2)) {
        acutPrintf(krsLoaderString(7).c_str(), kKrsLoaderName, L"krsacLoader.dbx");
        return AcRx::kRetError;
    }
    // krcore comes from this module's folder, by its full path, and is never freed.
    const std::wstring core = krsPathIn(krsFolderOf(krsModulePath(krsLoaderOwnModule())), L"krcore.dll");
    if (core.empty() || !LoadLibraryW(core.c_str())) {
        gKrsLoader.modulesLoaded = false;
        return AcRx::kRetError;
    }
    KrsMem()->SetValue(krcore_abi::kMemValueStartRoutine, reinterpret_cast<const void*>(&krsDeferredStart));
    gKrsLoader.startRegistered = true;
    gKrsLoader.modulesLoaded = true;
    return AcRx::kRetOK;
}

} // namespace

KrsLoaderState gKrsLoader;

std::wstring krsLoaderString(UINT id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(krsLoaderOwnModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return text && length > 0 ? std::wstring(text, length) : std::wstring();
}

KRS_LOADER_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        return initialise(applicationRecord);
    case AcRx::kUnloadAppMsg:
        if (!gKrsLoader.noUnload)
            krsLoaderUnload();
        return AcRx::kRetOK;
    default:
        return AcRx::kRetOK;
    }
}

// Keeps the platform loaded through the unload message and the process detach.
KRS_LOADER_EXPORT void DisableUnload() {
    gKrsLoader.noUnload = true;
}

KRS_LOADER_EXPORT int32_t DllMain(void* module, uint32_t reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        OutputDebugStringA("KRSLOADER process attach\n");
        AfxInitExtensionModule(gExtension, static_cast<HMODULE>(module));
    } else if (reason == DLL_PROCESS_DETACH) {
        OutputDebugStringA("KRSLOADER process detach\n");
        if (!gKrsLoader.noUnload)
            krsLoaderRelease(); // a fallback: the unload message has released the list already
        AfxTermExtensionModule(gExtension);
    }
    return TRUE;
}
