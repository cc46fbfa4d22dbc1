// Temporary files and the system parameters applications read.
#include "krs_win.h"
#include "windows.h"
#include "winthreadinfo.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Answers three Win32 calls: where temporary files go, what a new one is named, and a fixed set of
// system parameters. The folder comes from TMP, then TEMP, then /tmp, with an empty variable
// counting as unset. Names are handed out in Windows form, while the check for an existing file
// and the creation use the POSIX form of the same name. The file number counter and the beep
// setting are function statics, so they last as long as the process.
std::wstring temporaryFolder() {
    for (const char* name : {"TMP", "TEMP"})
        if (const char* value = std::getenv(name); value && *value)
            return KrsWinToWindowsPath(value);
    return KrsWinToWindowsPath("/tmp");
}

} // namespace

extern "C" {

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    std::wstring folder = temporaryFolder();
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    const auto needed = static_cast<DWORD>(folder.size());
    // The count leaves out the terminator: a folder of 7 characters needs a buffer of 8, and a
    // smaller or null one stays untouched and gets 8 back.
    if (!buffer || bufferLength <= needed)
        return needed + 1;
    std::wmemcpy(buffer, folder.c_str(), folder.size() + 1);
    return needed;
}

UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
    if (!path || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folder = path;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring start = prefix ? std::wstring(prefix).substr(0, 3) : L"";
    auto nameOf = [&](UINT number) {
        wchar_t hex[16];
        // Only the low 16 bits reach the name: prefix "abcd" with number 0x12345 gives
        // "abc2345.tmp".
        std::swprintf(hex, 16, L"%X", number & 0xFFFF);
        return folder + start + hex + L".tmp";
    };
    UINT number = unique;
    // A nonzero number from the caller is only formatted; no file is looked for or made.
    if (number == 0) {
        // A free number, the file made so that no one else takes it.
        static UINT next = 1;
        for (int tries = 0; tries < 0xFFFF; ++tries) {
            number = next++ & 0xFFFF;
            // Zero is skipped when the counter wraps, because a result of 0 means failure.
            if (number == 0)
                continue;
            const std::string posix = KrsWinToPosixPath(nameOf(number));
            std::error_code error;
            if (std::filesystem::exists(posix, error))
                continue;
            std::ofstream made(posix);
            if (!made) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return 0;
            }
            break;
        }
    }
    const std::wstring name = nameOf(number);
    std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
    return number;
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pvParam, UINT) {
    static BOOL beep = TRUE;
    // Handled before the null check because the new value comes in uiParam, not through pvParam.
    if (action == SPI_SETBEEP) {
        beep = uiParam ? TRUE : FALSE;
        return TRUE;
    }
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The action decides what pvParam must point to: a BOOL, a RECT or a UINT.
    switch (action) {
    case SPI_GETBEEP:
        *static_cast<BOOL*>(pvParam) = beep;
        return TRUE;
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(pvParam) = RECT{0, 0, 1920, 1040};
        return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        *static_cast<UINT*>(pvParam) = 4;
        return TRUE;
    case SPI_GETMOUSEHOVERTIME:
        *static_cast<UINT*>(pvParam) = 400;
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(pvParam) = 3;
        return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
        *static_cast<BOOL*>(pvParam) = TRUE;
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

} // extern "C"
