/*
 * Finds the version resource of a module or file and hands out its numbers.
 * krsGetModuleVersionInfo settles on a path first, trying the argument as a module handle and then
 * as text probed by isReadablePath. Outputs are written after the resource has passed its checks,
 * so E_FAIL leaves them untouched. krsGetModuleVersion folds that result into one 64-bit value.
 */
#include "KrsModuleVersion.h"

#include "KrsLoaderModule.h"

#include <vector>

namespace {

constexpr int kLongestPath = 1024;

// A text that can be read to its end within the longest path, as a path argument must be.
bool isReadablePath(const wchar_t* text) {
    // The bound is inclusive: 1024 characters pass with their terminator at index 1024, and 1025
    // are refused.
    for (int i = 0; i <= kLongestPath; ++i) {
        if (IsBadReadPtr(text + i, sizeof(wchar_t)))
            return false;
        if (text[i] == 0)
            return i > 0;
    }
    return false;
}

uint64_t joined(DWORD mostSignificant, DWORD leastSignificant) {
    // The cast must come before the shift, since shifting a 32-bit DWORD by 32 is undefined.
    // 0x00130001 and 0x00020003 give 0x0013000100020003, version 19.1.2.3.
    return static_cast<uint64_t>(mostSignificant) << 32 | leastSignificant;
}

} // namespace

HRESULT krsGetModuleVersionInfo(const void* moduleOrPath, uint64_t* fileVersion, uint64_t* productVersion,
                                SYSTEMTIME* fileDate) {
    HMODULE module =
        moduleOrPath ? static_cast<HMODULE>(const_cast<void*>(moduleOrPath)) : krsLoaderOwnModule();
    std::wstring path = krsModulePath(module);
    if (path.empty()) {
        const auto* text = static_cast<const wchar_t*>(moduleOrPath);
        if (!text || !isReadablePath(text))
            return E_FAIL;
        path = text;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return E_FAIL;
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // `fixed` will point into `block`, so its fields have to be copied out while the block lives.
    if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    if (fileVersion)
        *fileVersion = joined(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    if (productVersion)
        *productVersion = joined(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    if (fileDate) {
        // FILETIME takes the low half first. A date that cannot be converted becomes all zeros,
        // and the call still returns S_OK.
        const FILETIME date{fixed->dwFileDateLS, fixed->dwFileDateMS};
        if (!FileTimeToSystemTime(&date, fileDate))
            *fileDate = SYSTEMTIME{};
    }
    return S_OK;
}

uint64_t krsGetModuleVersion(HMODULE module, int which) {
    // The error is sign-extended, so the caller gets 0xFFFFFFFF80070057.
    if (which != 1 && which != 2)
        return static_cast<uint64_t>(static_cast<int64_t>(E_INVALIDARG));
    uint64_t file = 0;
    uint64_t product = 0;
    if (FAILED(krsGetModuleVersionInfo(module, &file, &product, nullptr)))
        return 0;
    return which == 1 ? file : product;
}
