/*
 * Helpers that lead a loader from its own address to the platform: own module, its path, its
 * folder, krcore in a folder, then krcore's application manager. A step that fails yields null or
 * an empty string, which krsModulePath, krsPathIn and krsApplicationManager accept and pass on.
 */
#include "KrsLoaderModule.h"

#include "krcore_abi.h"

HMODULE krsLoaderOwnModule() {
    MEMORY_BASIC_INFORMATION info{};
    // The allocation base of an address inside a loaded image is the image's base, which is its
    // module handle.
    if (VirtualQuery(reinterpret_cast<const void*>(&krsLoaderOwnModule), &info, sizeof info) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.AllocationBase);
}

std::wstring krsModulePath(HMODULE module) {
    wchar_t path[1024] = {};
    const DWORD length = module ? GetModuleFileNameW(module, path, 1024) : 0;
    // A truncated path is reported with the full buffer size, so 1024 counts as failure and 1023
    // characters is the longest path returned.
    return length > 0 && length < 1024 ? std::wstring(path, length) : std::wstring();
}

std::wstring krsFolderOf(const std::wstring& path) {
    const auto backslash = path.rfind(L'\\');
    return backslash == std::wstring::npos ? std::wstring() : path.substr(0, backslash);
}

std::wstring krsPathIn(const std::wstring& folder, const wchar_t* file) {
    return folder.empty() ? std::wstring() : folder + L"\\" + file;
}

AcRxDynamicLinker* krsDynamicLinker() {
    return AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER));
}

HMODULE krsCoreModule(const std::wstring& folder) {
    // A krcore already in the process wins over `folder`. This lookup adds no reference to the
    // module, whereas LoadLibraryW below does.
    if (HMODULE core = GetModuleHandleW(L"krcore.dll"))
        return core;
    const std::wstring path = krsPathIn(folder, L"krcore.dll");
    return path.empty() ? nullptr : LoadLibraryW(path.c_str());
}

IKrApplicationManager* krsApplicationManager(HMODULE core) {
    auto getManager = core ? reinterpret_cast<krcore_abi::GetApplicationManager>(GetProcAddress(
                                 core, MAKEINTRESOURCEA(krcore_abi::kGetApplicationManager.current())))
                           : nullptr;
    return getManager ? static_cast<IKrApplicationManager*>(getManager()) : nullptr;
}
