#include "KRSTypes/KrsMem.h"

#include "windows.h"

#include <atomic>

namespace {
// Set once; two threads racing on the first call store the same value.
std::atomic<IKrsMem*> gAllocator{nullptr};

[[noreturn]] void allocatorUnavailable() {
    MessageBoxW(nullptr, L"krcore.DLL not loaded, program terminating...", L"KrsMem",
                MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
    ExitProcess(static_cast<UINT>(-1));
}
} // namespace

IKrsMem* KrsMem() {
    if (IKrsMem* cached = gAllocator.load(std::memory_order_acquire))
        return cached;
    HMODULE core = GetModuleHandleA("krcore.DLL");
    if (!core)
        allocatorUnavailable();
    // A data export: the export's address holds the object's address. A missing export or a null
    // object leaves the callers without an allocator just like a missing krcore.
    auto* slot = reinterpret_cast<IKrsMem* const*>(
        GetProcAddress(core, MAKEINTRESOURCEA(krcore_abi::kMemoryObject.current())));
    IKrsMem* allocator = slot ? *slot : nullptr;
    if (!allocator)
        allocatorUnavailable();
    gAllocator.store(allocator, std::memory_order_release);
    return allocator;
}

void* operator new(size_t size, const char* file, int line) noexcept {
    return KrsMem()->Alloc(size, file, line, 1);
}

void* operator new[](size_t size, const char* file, int line) noexcept {
    return KrsMem()->Alloc(size, file, line, 1);
}

void operator delete(void* block, const char* file, int line) noexcept {
    if (block)
        KrsMem()->Free(block, file, line, 1);
}

void operator delete[](void* block, const char* file, int line) noexcept {
    if (block)
        KrsMem()->Free(block, file, line, 1);
}
