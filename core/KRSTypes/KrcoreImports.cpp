/*
 * Resolves krcore's exports by ordinal in a process that has already loaded it. Lookups go through
 * exportAddress, which gets the handle from module and ends the process on failure, so its callers
 * never receive null. The two counter functions keep the address they get and hand out references
 * into krcore's own data.
 */
#include "KRSTypes/KrcoreImports.h"

#include <atomic>
#include <cwchar>

namespace krs::krcore {

namespace {
std::atomic<HMODULE> gModule{nullptr};

[[noreturn]] void missingExport(uint32_t ordinal) {
    wchar_t text[128];
    std::swprintf(text, 128, L"krcore.DLL does not export ordinal %u, program terminating...", ordinal);
    MessageBoxW(nullptr, text, L"krcore", MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
    ExitProcess(static_cast<UINT>(-1));
}
} // namespace

HMODULE module() {
    HMODULE h = gModule.load(std::memory_order_acquire);
    if (!h) {
        h = GetModuleHandleW(L"krcore.dll");
        // Only a found handle is cached, so a call made before krcore is loaded does not stop a
        // later one from finding it.
        if (h)
            gModule.store(h, std::memory_order_release);
    }
    return h;
}

void* exportAddress(krcore_abi::Ordinal ordinal) {
    HMODULE h = module();
    if (!h) {
        MessageBoxW(nullptr, L"krcore.DLL not loaded, program terminating...", L"krcore",
                    MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
        ExitProcess(static_cast<UINT>(-1));
    }
    FARPROC address = GetProcAddress(h, MAKEINTRESOURCEA(ordinal.current()));
    if (!address)
        missingExport(ordinal.current());
    return reinterpret_cast<void*>(address);
}

int32_t& errorCount() {
    static int32_t* const counter = static_cast<int32_t*>(exportAddress(krcore_abi::kErrorCount));
    return *counter;
}

int32_t& warningCount() {
    static int32_t* const counter = static_cast<int32_t*>(exportAddress(krcore_abi::kWarningCount));
    return *counter;
}

} // namespace krs::krcore
