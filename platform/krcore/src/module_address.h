// The loaded module whose image holds an address, for krcore's own services.
#pragma once

#include "windows.h"

namespace krcore_internal {

// The module, or null for an address in no loaded module (a stack, the heap).
inline HMODULE moduleOfAddress(const void* address) {
    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

} // namespace krcore_internal
