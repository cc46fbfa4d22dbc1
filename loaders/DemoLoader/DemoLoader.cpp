// DemoLoader.arx: how a product built on the platform starts inside the host. It finds the platform's
// folder from its settings file, has the host load the platform loader KrsAcLoader, starts its
// application through the platform application manager (which runs the platform loader's deferred
// start), has the platform load its own modules and loads its host module UseArx.arx. Its unload
// undoes all of it, last first.
#include "DemoAppDescriptor.h"
#include "DemoLoaderPaths.h"
#include "KrsLoaderModule.h"

#include <string>

namespace {

struct DemoLoaderState {
    IKrApplicationManager* manager = nullptr;
    bool loaderLoaded = false;
    DemoLoaderPaths paths;
    HMODULE data = nullptr; // krdata.dll
    intptr_t listId = 0;
    KrsAppDescriptor descriptor{};
};
DemoLoaderState gState;

KrsModuleRecord gModules[] = {
    {L"Symbols.dll", KRS_MODULE_PLATFORM, 0, {}},
    {L"krsObjects.dll", KRS_MODULE_PLATFORM, 0, {}},
    {nullptr, 0, 0, {}},
};

constexpr const wchar_t* kPlatformLoader = L"KrsAcLoader.arx";

// Back to the default search order for modules, where the process's kernel offers the call.
void resetDllDirectory() {
    using SetDllDirectory = BOOL (*)(LPCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (auto set =
            kernel ? reinterpret_cast<SetDllDirectory>(GetProcAddress(kernel, "SetDllDirectoryW")) : nullptr)
        set(nullptr);
}

HRESULT start(AcRxDynamicLinker* linker) {
    if (!linker->isModuleLoaded(kPlatformLoader) &&
        !linker->loadModule(gState.paths.platformLoader.c_str(), false, false))
        return E_FAIL;
    const std::wstring platformFolder = krsFolderOf(gState.paths.platformLoader);
    gState.manager = krsApplicationManager(krsCoreModule(platformFolder));
    if (gState.manager) {
        const std::wstring data = krsPathIn(gState.paths.rootFolder, L"krdata.dll");
        gState.data = data.empty() ? nullptr : LoadLibraryW(data.c_str());
        gState.manager->StartApplication(&gState.descriptor, &kDemoApplicationId);
    }
    gState.loaderLoaded = true;
    return S_OK;
}

AcRx::AppRetCode initialise(void* applicationRecord) {
    AcRxDynamicLinker* linker = krsDynamicLinker();
    if (!linker)
        return AcRx::kRetError;
    linker->unlockApplication(applicationRecord);
    linker->registerAppMDIAware(applicationRecord);
    gState.paths = demoLoaderPaths(krsModulePath(krsLoaderOwnModule()));
    demoFillDescriptor(gState.descriptor, gState.paths.rootFolder);
    resetDllDirectory();
    if (FAILED(start(linker)))
        return AcRx::kRetError;
    if (gState.manager) // what it answers is the platform's to report
        gState.manager->LoadModules(&gState.listId, gModules, (gState.paths.moduleFolder + L"\\").c_str(),
                                    false, nullptr, true, false);
    const std::wstring useArx = krsPathIn(gState.paths.moduleFolder, L"UseArx.arx");
    if (!useArx.empty())
        linker->loadModule(useArx.c_str(), false, false);
    return AcRx::kRetOK;
}

void unload() {
    AcRxDynamicLinker* linker = krsDynamicLinker();
    if (linker)
        linker->unloadModule(L"UseArx.arx", false);
    if (gState.data) {
        FreeLibrary(gState.data);
        gState.data = nullptr;
    }
    if (gState.manager) {
        gState.manager->ReleaseModules(gState.listId, gModules, 0, nullptr, false);
        gState.manager = nullptr;
        gState.listId = 0;
    }
    if (gState.loaderLoaded) {
        if (linker)
            linker->unloadModule(kPlatformLoader, false);
        gState.loaderLoaded = false;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        return initialise(applicationRecord);
    case AcRx::kUnloadAppMsg:
        unload();
        return AcRx::kRetOK;
    default:
        return AcRx::kRetOK;
    }
}
