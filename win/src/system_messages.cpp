// FormatMessageW over the system message table: the English texts of the system error codes and
// HRESULTs the system reports, each ending in "\r\n" as on Windows. An HRESULT of the Win32
// facility (0x8007xxxx) has the text of its Win32 code. Inserts ("%1") are left as they stand.
#include "windows.h"

#include <cwchar>

namespace {

struct SystemMessage {
    DWORD code;
    const wchar_t* text;
};

// clang-format off
const SystemMessage kWin32Messages[] = {
    {0, L"The operation completed successfully.\r\n"},
    {1, L"Incorrect function.\r\n"},
    {2, L"The system cannot find the file specified.\r\n"},
    {3, L"The system cannot find the path specified.\r\n"},
    {5, L"Access is denied.\r\n"},
    {6, L"The handle is invalid.\r\n"},
    {8, L"Not enough memory resources are available to process this command.\r\n"},
    {14, L"Not enough memory resources are available to complete this operation.\r\n"},
    {50, L"The request is not supported.\r\n"},
    {87, L"The parameter is incorrect.\r\n"},
    {122, L"The data area passed to a system call is too small.\r\n"},
    {126, L"The specified module could not be found.\r\n"},
    {127, L"The specified procedure could not be found.\r\n"},
    {203, L"The system could not find the environment option that was entered.\r\n"},
    {317, L"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {1004, L"Invalid flags.\r\n"},
    {1113, L"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {1400, L"Invalid window handle.\r\n"},
    {1407, L"Cannot find window class.\r\n"},
};

const SystemMessage kResultMessages[] = {
    {0x80004001u, L"Not implemented\r\n"},
    {0x80004002u, L"No such interface supported\r\n"},
    {0x80004003u, L"Invalid pointer\r\n"},
    {0x80004004u, L"Operation aborted\r\n"},
    {0x80004005u, L"Unspecified error\r\n"},
    {0x8000FFFFu, L"Catastrophic failure\r\n"},
    {0x80020003u, L"Member not found.\r\n"},
    {0x80020005u, L"Type mismatch.\r\n"},
    {0x8002000Bu, L"Invalid index.\r\n"},
    {0x80040110u, L"Class does not support aggregation (or class object is remote)\r\n"},
    {0x80040111u, L"ClassFactory cannot supply requested class\r\n"},
};
// clang-format on

constexpr DWORD kAllocateBuffer = 0x100; // FORMAT_MESSAGE_ALLOCATE_BUFFER: not offered here

template <size_t N> const wchar_t* findMessage(const SystemMessage (&table)[N], DWORD code) {
    for (const SystemMessage& m : table)
        if (m.code == code)
            return m.text;
    return nullptr;
}

const wchar_t* systemText(DWORD code) {
    if ((code & 0xFFFF0000u) == 0x80070000u)
        return findMessage(kWin32Messages, code & 0xFFFF);
    return code & 0x80000000u ? findMessage(kResultMessages, code) : findMessage(kWin32Messages, code);
}

} // namespace

// Only the system table is offered, in English whatever the language asked for; the text goes into
// the caller's buffer, and the answer is its length without the terminator.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & kAllocateBuffer) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const wchar_t* text = systemText(messageId);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    size_t length = wcslen(text);
    if (length + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    wmemcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}
