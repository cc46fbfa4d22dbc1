// The host's side of a platform module list, as a loader's callback gives it to the platform's
// application manager (IKrApplicationManager::LoadModules, ReleaseModules): at
// KRS_APP_EVENT_LOAD_HOST_MODULES the host application modules of the list are loaded in their order,
// at KRS_APP_EVENT_UNLOAD_HOST_MODULES unloaded, the last first. The test names the modules and how
// the host loads them (its dynamic linker, or LoadLibraryW for a test without a host).
#pragma once

#include "IKrApplicationManager.h"

#include <string>
#include <vector>

namespace krs::test {

struct HostModules {
    // Loads (load true) or unloads one module.
    using Loader = void (*)(const std::wstring& name, bool load);

    static inline std::vector<std::wstring> names;
    static inline Loader loader = nullptr;

    // The callback to hand to LoadModules and ReleaseModules.
    static void callback(int32_t event, const void*, HMODULE, const wchar_t*) {
        if (!loader)
            return;
        if (event == KRS_APP_EVENT_LOAD_HOST_MODULES)
            for (const auto& name : names)
                loader(name, true);
        if (event == KRS_APP_EVENT_UNLOAD_HOST_MODULES)
            for (auto name = names.rbegin(); name != names.rend(); ++name)
                loader(*name, false);
    }
};

} // namespace krs::test
