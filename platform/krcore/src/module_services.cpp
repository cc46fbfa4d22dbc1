// Module cookies and the decision whether a command descriptor must be copied.
#include "krcore_control.h"
#include "module_address.h"

#include "windows.h"

#include <atomic>

namespace {

using krcore_internal::moduleOfAddress;

std::atomic<int32_t> gNeedsCopyAnswer{-1};

} // namespace

// The cookie is the module handle: it names the module for as long as the module is loaded.
__attribute__((noinline)) intptr_t KrsModule_GetCookie(HMODULE module) {
    if (!module)
        module = moduleOfAddress(__builtin_return_address(0));
    return reinterpret_cast<intptr_t>(module);
}

int32_t KrsCmd_NeedsCopy(const void* command) {
    const int32_t answer = gNeedsCopyAnswer.load();
    if (answer >= 0)
        return answer;
    if (!command)
        return 0;
    return moduleOfAddress(command) ? 0 : 1;
}

void KrsCmd_SetNeedsCopyAnswer(int32_t answer) {
    gNeedsCopyAnswer = answer < 0 ? -1 : (answer ? 1 : 0);
}

// The application manager is the platform core's (KrPlatform): it is loaded on first demand and
// stays loaded for the process.
void* KrsApp_GetApplicationManager() {
    HMODULE platform = GetModuleHandleW(L"KrPlatform.dll");
    if (!platform)
        platform = LoadLibraryW(L"KrPlatform.dll");
    if (!platform)
        return nullptr;
    using Getter = void* (*)();
    auto getter = reinterpret_cast<Getter>(GetProcAddress(platform, "krsPlatformApplicationManager"));
    return getter ? getter() : nullptr;
}
