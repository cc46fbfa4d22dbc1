/*
 * Checks the texts and errors that FormatMessageW gives for system codes. The helper turns a code
 * into text with a fallback for codes that have none, and the table compares those texts exactly,
 * line ending included. The last test looks at the failing calls themselves, which return 0 and
 * leave the reason in the thread's last error.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring systemText(DWORD code) {
    // The fallback survives only because a failed call leaves the buffer alone; the 0x80041234 row
    // of the table relies on that.
    wchar_t buffer[256] = L"Unknown error";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 256,
                   nullptr);
    return buffer;
}

TEST(SystemMessages, TextsOfReportedCodes) {
    struct Case {
        DWORD code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {static_cast<DWORD>(E_FAIL), L"Unspecified error\r\n"},
        {static_cast<DWORD>(E_NOTIMPL), L"Not implemented\r\n"},
        {static_cast<DWORD>(E_NOINTERFACE), L"No such interface supported\r\n"},
        {static_cast<DWORD>(E_POINTER), L"Invalid pointer\r\n"},
        {static_cast<DWORD>(E_ABORT), L"Operation aborted\r\n"},
        {static_cast<DWORD>(E_UNEXPECTED), L"Catastrophic failure\r\n"},
        {static_cast<DWORD>(E_ACCESSDENIED), L"Access is denied.\r\n"},
        {static_cast<DWORD>(E_INVALIDARG), L"The parameter is incorrect.\r\n"},
        {static_cast<DWORD>(E_OUTOFMEMORY),
         L"Not enough memory resources are available to complete this operation.\r\n"},
        {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n"},
        {ERROR_MOD_NOT_FOUND, L"The specified module could not be found.\r\n"},
        {static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)),
         L"The specified module could not be found.\r\n"},
        {0x80041234u, L"Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(systemText(c.code), c.text);
    }
    // The result counts characters without the terminator: 17 for "Unspecified error" and 2 for
    // the line ending make 19.
    wchar_t buffer[64];
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), 0, buffer, 64,
                             nullptr),
              19u);
}

TEST(SystemMessages, FailuresSetTheLastError) {
    wchar_t buffer[8];
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80041234u, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    // The text needs 20 places with its terminator and the buffer has 8, so the call fails instead
    // of cutting the text short.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), 0, buffer, 8,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(FormatMessageW(0, nullptr, static_cast<DWORD>(E_FAIL), 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
