// Environment variables with the Windows return conventions; names and values are UTF-8 in the
// process environment.
#include "krs_win.h"
#include "windows.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex& environmentLock() {
    static std::mutex m;
    return m;
}
} // namespace

// Answers the length without terminator when the value fits, else the size needed including it;
// 0 with ERROR_ENVVAR_NOT_FOUND when the variable does not exist.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    if (!name || !*name) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::wstring value;
    {
        std::lock_guard guard(environmentLock());
        const char* raw = std::getenv(KrsWinToUtf8(name).c_str());
        if (!raw) {
            SetLastError(ERROR_ENVVAR_NOT_FOUND);
            return 0;
        }
        value = KrsWinFromUtf8(raw);
    }
    if (!buffer || size <= value.size())
        return static_cast<DWORD>(value.size() + 1);
    value.copy(buffer, value.size());
    buffer[value.size()] = 0;
    if (value.empty())
        SetLastError(ERROR_SUCCESS); // an empty value also answers 0; the last error tells them apart
    return static_cast<DWORD>(value.size());
}

// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    if (!name || !*name || wcschr(name, L'=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string key = KrsWinToUtf8(name);
    std::lock_guard guard(environmentLock());
    int rc = value ? setenv(key.c_str(), KrsWinToUtf8(value).c_str(), 1) : unsetenv(key.c_str());
    if (rc != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}
