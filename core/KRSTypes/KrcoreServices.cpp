#include "KRSTypes/KrcoreServices.h"

#include "KRSTypes/KrcoreImports.h"

int32_t krsGetProfileInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue, int32_t reserved) {
    return KRS_KRCORE(GetProfileInt, kGetProfileInt)(section, key, defaultValue, reserved);
}

// Not inlined, so that krcore sees a return address inside the calling module.
__attribute__((noinline)) intptr_t krsGetModuleCookie(HMODULE module) {
    return KRS_KRCORE(GetModuleCookie, kGetModuleCookie)(module);
}

int32_t krsCmdNeedsCopy(const krsCmd* command) {
    return KRS_KRCORE(CmdNeedsCopy, kCmdNeedsCopy)(command);
}
