// The platform loader's deferred start (run by the platform once it is ready), its module callback,
// its unload and the release of the platform's module list.
#include "KrsLoaderModule.h"
#include "KrsLoaderState.h"
#include "KrsModuleTable.h"
#include "KrsReleaseTable.h"

#include "KRSTypes/KrsMem.h"
#include "krstempl/KrsString.h"
#include "mfc_extension.h"

namespace {

constexpr int kLongestLoadError = 255;

void hostRelease(int& major, int& minor) {
    major = acdbHostApplicationServices()->releaseMajorVersion();
    minor = acdbHostApplicationServices()->releaseMinorVersion();
}

// RotnCtl's resources are the platform's, in the platform's language (krcore's data export 560).
void registerResourceModule(HMODULE core, HMODULE rotnCtl) {
    // Both exports are looked up by ordinal. This one is data, so its address is used as a pointer
    // and read only once both lookups have succeeded.
    auto* language = reinterpret_cast<const uint16_t*>(
        GetProcAddress(core, MAKEINTRESOURCEA(krcore_abi::kResourceLanguage.current())));
    auto registerModule = reinterpret_cast<krcore_abi::RegisterResourceModule>(
        GetProcAddress(core, MAKEINTRESOURCEA(krcore_abi::kRegisterResourceModule.current())));
    if (language && registerModule)
        registerModule(rotnCtl, *language);
}

// A gate module the host could not load: a message box and the command line say so.
void reportLoadError(const void* argument) {
    KrsStringW text;
    text.Format(krsLoaderString(4).c_str(), kKrsLoaderProduct,
                argument ? static_cast<const wchar_t*>(argument) : L"");
    std::wstring shown = static_cast<const wchar_t*>(text);
    // Counts characters without the terminator, so a text of 300 is shown as its first 255 in both
    // places.
    if (shown.size() > kLongestLoadError)
        shown.resize(kLongestLoadError);
    MessageBoxW(adsw_acadMainWnd(), shown.c_str(), kKrsLoaderProduct, MB_OK | MB_ICONERROR);
    // Passed as an argument, not as the format, so a percent sign in the text is printed as it
    // stands.
    acutPrintf(L"%s", shown.c_str());
}

void setAppInfo(HMODULE rotnCtl) {
    using SetAppInfo = void (*)(const void*);
    if (auto set = reinterpret_cast<SetAppInfo>(GetProcAddress(rotnCtl, "SetAppInfo")))
        set(gKrsLoader.applicationInformation);
}

} // namespace

int32_t krsDeferredStart(void*, const void* applicationInformation) {
    return krsLoaderStart(krsModulePath(krsLoaderOwnModule()), applicationInformation);
}

int32_t krsLoaderStart(const std::wstring& modulePath, const void* applicationInformation) {
    // Arms krsLoaderRelease again, which otherwise returns at once after an earlier release.
    gKrsLoader.released = false;
    const std::wstring folder = krsFolderOf(modulePath);
    if (folder.empty())
        return 3;
    AfxInitRichEdit2();
    AfxInitRichEdit();

    HMODULE core = GetModuleHandleW(L"krcore.dll");
    // A repeated start keeps the handle it has, so the single FreeLibrary at unload balances a
    // single load.
    if (!gKrsLoader.rotnCtl)
        gKrsLoader.rotnCtl = LoadLibraryW(krsPathIn(folder, L"RotnCtl.dll").c_str());
    if (core && gKrsLoader.rotnCtl)
        registerResourceModule(core, gKrsLoader.rotnCtl);

    int major = 0;
    int minor = 0;
    hostRelease(major, minor);
    KrsModuleRecord* table = krsLoaderModuleTable();
    // The gate name must be in the table before LoadModules runs, because the callback walks the
    // same table to load the host applications. A null gate leaves the table as it is.
    if (const wchar_t* gate = krsGateFileForRelease(major, minor))
        krsChooseGateFile(table, gate);
    AcRxDynamicLinker* linker = krsDynamicLinker();
    for (const wchar_t* hostModule : krsHostModulesForRelease(major, minor))
        if (linker)
            linker->loadModule(hostModule, false, false); // the host's own modules: not checked

    // The callback returns nothing and reports failure through this field, so a value left by an
    // earlier start is cleared first.
    gKrsLoader.loadStatus = 0;
    KrsMem()->SetValue(krcore_abi::kMemValueHostWindow, adsw_acadMainWnd());
    // Set before LoadModules for the callback, which hands it to SetAppInfo when RotnCtl.dll is
    // reported loaded, and cleared afterwards so that no later event uses the pointer.
    gKrsLoader.applicationInformation = applicationInformation;
    gKrsLoader.manager = krsApplicationManager(krsCoreModule(folder));
    // Stays a failure code when there is no manager, so that case takes the same exit as a failed
    // load.
    HRESULT rc = E_ABORT;
    if (gKrsLoader.manager)
        rc = gKrsLoader.manager->LoadModules(&gKrsLoader.listId, table, folder.c_str(), false,
                                             krsLoaderModuleCallback, true, false);
    gKrsLoader.applicationInformation = nullptr;
    KrsMem()->SetValue(krcore_abi::kMemValueStartInformation, nullptr);

    if (FAILED(rc)) {
        acutPrintf(L"Error loading!");
        return 3;
    }
    // A gate that failed in the callback fails the start even when LoadModules itself succeeded.
    if (gKrsLoader.loadStatus < 0)
        return 3;
    gKrsLoader.modulesLoaded = true;
    return 0;
}

void krsLoaderModuleCallback(int32_t event, const void* argument, HMODULE module, const wchar_t* name) {
    const KrsModuleRecord* table = krsLoaderModuleTable();
    AcRxDynamicLinker* linker = krsDynamicLinker();
    if (event == KRS_APP_EVENT_LOAD_HOST_MODULES) {
        // The gate comes from the loader's folder, by its full path.
        const std::wstring folder = krsFolderOf(krsModulePath(krsLoaderOwnModule()));
        // Runs on after a failure, so each host application record that fails is reported; a
        // missing linker counts as a failure.
        for (const KrsModuleRecord* record = table; record->name; ++record)
            if (record->kind == KRS_MODULE_HOST_APPLICATION &&
                !(linker && linker->loadModule(krsPathIn(folder, record->name).c_str(), false, false))) {
                gKrsLoader.loadStatus = -1;
                reportLoadError(argument);
            }
    } else if (event == KRS_APP_EVENT_UNLOAD_HOST_MODULES) {
        for (const KrsModuleRecord* record = table; record->name; ++record)
            if (record->kind == KRS_MODULE_HOST_APPLICATION && linker)
                linker->unloadModule(record->name, false);
    }
    // Names compare without regard to case, so the table's ROTNCTL.DLL matches here. The
    // information pointer is null outside the start's LoadModules call, which limits this to a
    // running start.
    if (name && krsFindModuleRecord(table, name) && event == KRS_APP_EVENT_MODULE_LOADED &&
        lstrcmpiW(name, L"RotnCtl.dll") == 0 && module && gKrsLoader.applicationInformation)
        setAppInfo(module);
}

void krsLoaderUnload() {
    // Comes before krsLoaderRelease, which clears the manager and the list id this call needs.
    if (gKrsLoader.manager)
        gKrsLoader.manager->UnloadModules(gKrsLoader.listId, krsLoaderModuleCallback, 0);
    int major = 0;
    int minor = 0;
    hostRelease(major, minor);
    if (AcRxDynamicLinker* linker = krsDynamicLinker())
        for (const wchar_t* hostModule : krsHostModulesForRelease(major, minor))
            linker->unloadModule(hostModule, false);
    // What the loader holds goes now, while the platform and the host are all there; the process
    // detach only falls back on it.
    krsLoaderRelease();
    if (gKrsLoader.rotnCtl) {
        FreeLibrary(gKrsLoader.rotnCtl);
        gKrsLoader.rotnCtl = nullptr;
    }
    if (gKrsLoader.startRegistered) {
        KrsMem()->SetValue(krcore_abi::kMemValueStartRoutine, nullptr); // this module's code goes
        gKrsLoader.startRegistered = false;
    }
}

void krsLoaderRelease() {
    if (gKrsLoader.released)
        return;
    // Set before the call to the manager, so a nested or repeated call returns at the check above.
    gKrsLoader.released = true;
    if (gKrsLoader.modulesLoaded) {
        gKrsLoader.modulesLoaded = false;
        if (gKrsLoader.manager)
            gKrsLoader.manager->ReleaseModules(gKrsLoader.listId, krsLoaderModuleTable(), 1,
                                               krsLoaderModuleCallback, 0);
    }
    // Cleared even when no list was released, so no later call uses an old id or manager.
    gKrsLoader.listId = 0;
    gKrsLoader.manager = nullptr;
}
